/*
 * Builds the JSON bodies of GitHub REST responses from the simulated world's GitHub data. Every
 * public builder takes a Context, which holds the GitHub world and the URL builder, plus indices
 * into its accounts and repos, and the builders compose one another. For example, issue and
 * pull_request embed simple_user, label and reaction objects. repository starts from minimal_repo
 * and full_repo starts from repository, each adding keys to the object it gets back. All API links
 * are rooted at repo_api_path through context.urls, node ids are derived from numeric ids, and
 * times are written as ISO 8601 with seconds.
 */
#include "github/github_json.hpp"

#include <algorithm>
#include <cctype>
#include <functional>

#include "http/url_codec.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github_json {
namespace {

// Writes the id in base 62 with the 62-character table, most significant digit first, and joins it
// to the prefix with "_kwDO". For example, id 62 gives remainder 0 then 1, so the digits read "10"
// and prefix "I" yields "I_kwDO10". The do-while still writes one digit "0" for id 0.
std::string node_id(std::string_view prefix, std::int64_t id) {
  static constexpr char hex_digits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string text;
  auto value = static_cast<std::uint64_t>(id);
  do {
    text.insert(text.begin(), hex_digits[value % 62]);
    value /= 62;
  } while (value != 0);
  return std::string(prefix) + "_kwDO" + text;
}

// An unset time becomes JSON null instead of a timestamp.
Json time_or_null(const std::optional<TimeMs>& time) {
  return time ? Json(iso8601_seconds(*time)) : Json(nullptr);
}

// Does no check of its own, so repo must be a valid index into context.github.repos.
const GithubRepo& repo_of(const Context& context, std::size_t repo) {
  return context.github.repos[repo];
}

std::string full_name(const Context& context, std::size_t repo) {
  return repo_full_name(context.github, repo_of(context, repo));
}

// The repository's web page, "/" plus owner/name on the web host.
std::string web_repo(const Context& context, std::size_t repo) {
  return context.urls.github_web("/" + full_name(context, repo));
}

// The return after the switch covers values outside the listed enumerators, mapping them to
// "User".
std::string user_type(AccountKind kind) {
  switch (kind) {
    case AccountKind::user:
      return "User";
    case AccountKind::organization:
      return "Organization";
    case AccountKind::bot:
      return "Bot";
  }
  return "User";
}

// Prefixes passed to node_id for account node ids; a value outside the enumerators falls back to
// "U".
std::string_view node_prefix(AccountKind kind) {
  switch (kind) {
    case AccountKind::user:
      return "U";
    case AccountKind::organization:
      return "O";
    case AccountKind::bot:
      return "BOT";
  }
  return "U";
}

// A bot's page is its app's page, named by the login without "[bot]".
std::string account_html_url(const Context& context, const GithubAccount& account) {
  // Strips exactly the five characters of "[bot]". For example, "helper[bot]" becomes
  // "/apps/helper", while a bot login without that suffix is used whole.
  if (account.kind == AccountKind::bot) {
    std::string slug = account.login;
    if (slug.ends_with("[bot]")) slug.resize(slug.size() - 5);
    return context.urls.github_web("/apps/" + slug);
  }
  return context.urls.github_web("/" + account.login);
}

// The order matters. The owner is checked first, so a bot that owns the repository still gets
// OWNER. Any other bot gets NONE. Everyone else gets MEMBER on an organization's repository and
// CONTRIBUTOR on a user's, with no membership lookup.
std::string author_association(const Context& context, std::size_t repo, AccountIndex account) {
  const GithubRepo& r = repo_of(context, repo);
  if (account == r.owner) return "OWNER";
  if (context.github.accounts[account].kind == AccountKind::bot) return "NONE";
  if (context.github.accounts[r.owner].kind == AccountKind::organization) return "MEMBER";
  return "CONTRIBUTOR";
}

// context is unused. total_count comes from counts.total() rather than a sum taken here.
Json reactions(const Context& context, std::string url, const Reactions& counts) {
  (void)context;
  return Json{{"url", std::move(url)},       {"total_count", counts.total()},
              {"+1", counts.plus_one},       {"-1", counts.minus_one},
              {"laugh", counts.laugh},       {"hooray", counts.hooray},
              {"confused", counts.confused}, {"heart", counts.heart},
              {"rocket", counts.rocket},     {"eyes", counts.eyes}};
}

// issue.labels holds indices into the repository's labels list, which are expanded to full label
// objects in stored order.
Json labels_of(const Context& context, std::size_t repo, const GithubIssue& issue) {
  Json labels = Json::array();
  for (const std::size_t index : issue.labels) {
    labels.push_back(label(context, repo, repo_of(context, repo).labels[index]));
  }
  return labels;
}

Json users_of(const Context& context, const std::vector<AccountIndex>& accounts) {
  Json users = Json::array();
  for (const AccountIndex account : accounts) users.push_back(simple_user(context, account));
  return users;
}

// API URL of an issue by number, e.g. number 7 gives ".../repos/owner/name/issues/7".
std::string issue_api(const Context& context, std::size_t repo, int number) {
  return context.urls.github_api(repo_api_path(context, repo) + "/issues/" +
                                 std::to_string(number));
}

// Same shape as issue_api with "/pulls/", used for pull request links.
std::string pull_api(const Context& context, std::size_t repo, int number) {
  return context.urls.github_api(repo_api_path(context, repo) + "/pulls/" + std::to_string(number));
}

// Web pages use the singular "/pull/" for pull requests and "/issues/" otherwise.
std::string html_of(const Context& context, std::size_t repo, const GithubIssue& issue) {
  return web_repo(context, repo) + (issue.is_pull ? "/pull/" : "/issues/") +
         std::to_string(issue.number);
}

// Head and base both point at the same repository and its owner. The label is "owner:ref", and
// each call builds a complete repository object.
Json branch_ref(const Context& context, std::size_t repo, const std::string& ref,
                const std::string& sha) {
  const GithubRepo& r = repo_of(context, repo);
  return Json{{"label", context.github.accounts[r.owner].login + ":" + ref},
              {"ref", ref},
              {"sha", sha},
              {"user", simple_user(context, r.owner)},
              {"repo", repository(context, repo)}};
}

// The tree sha is the parent's sha when there is a parent, otherwise the commit's own sha.
std::string tree_sha(const GithubCommit& commit) {
  return commit.parent_sha.empty() ? commit.sha : commit.parent_sha;
}

// The same person object serves as both author and committer.
Json git_person(const GithubCommit& commit) {
  return Json{{"name", commit.author_name},
              {"email", commit.author_email},
              {"date", iso8601_seconds(commit.date)}};
}

// Workflows have ids of their own, stable for a repository and workflow name.
std::int64_t workflow_id(const GithubRepo& repo, const std::string& name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return 90'000'000 + (repo.id % 100'000) * 1'000 + static_cast<std::int64_t>(hash % 1'000);
}

constexpr std::int64_t check_suite_id_offset = 14'600'000'000;

// The head is the last listed commit; a pull with no commits gets an empty sha.
std::string head_sha_of(const GithubIssue& pull) {
  return pull.commit_shas.empty() ? std::string() : pull.commit_shas.back();
}

// Pull requests branch off the repository's first commit.
std::string base_sha_of(const GithubRepo& repo) {
  return repo.commits.empty() ? std::string() : repo.commits.front().sha;
}

// The reduced pull request shape embedded in workflow_run. Head and base share one small
// repository reference made of id, API url and name.
Json pull_request_minimal(const Context& context, std::size_t repo, const GithubIssue& pull) {
  const GithubRepo& r = repo_of(context, repo);
  const Json repo_ref{{"id", r.id},
                      {"url", context.urls.github_api(repo_api_path(context, repo))},
                      {"name", r.name}};
  return Json{
      {"url", pull_api(context, repo, pull.number)},
      {"id", pull.id},
      {"number", pull.number},
      {"head", Json{{"ref", pull.head_ref}, {"sha", head_sha_of(pull)}, {"repo", repo_ref}}},
      {"base", Json{{"ref", pull.base_ref}, {"sha", base_sha_of(r)}, {"repo", repo_ref}}}};
}

}  // namespace

// The API path "/repos/owner/name" that every repository-scoped URL here is built on.
std::string repo_api_path(const Context& context, std::size_t repo) {
  return "/repos/" + full_name(context, repo);
}

// Values outside the enumerators fall back to "COMMENTED".
std::string_view review_state_name(ReviewState state) {
  switch (state) {
    case ReviewState::approved:
      return "APPROVED";
    case ReviewState::changes_requested:
      return "CHANGES_REQUESTED";
    case ReviewState::commented:
      return "COMMENTED";
    case ReviewState::dismissed:
      return "DISMISSED";
  }
  return "COMMENTED";
}

// Notification subject names. A Dependabot alert uses the longer thread name, and values outside
// the enumerators fall back to "Issue".
std::string_view subject_type_name(SubjectType type) {
  switch (type) {
    case SubjectType::issue:
      return "Issue";
    case SubjectType::pull_request:
      return "PullRequest";
    case SubjectType::commit:
      return "Commit";
    case SubjectType::release:
      return "Release";
    case SubjectType::discussion:
      return "Discussion";
    case SubjectType::check_suite:
      return "CheckSuite";
    case SubjectType::dependabot_alert:
      return "RepositoryDependabotAlertsThread";
  }
  return "Issue";
}

// All the link fields derive from the one users URL, some with URI-template suffixes such as
// "{/other_user}". The node id prefix follows the account kind, and gravatar_id is always empty.
Json simple_user(const Context& context, AccountIndex index) {
  const GithubAccount& account = context.github.accounts[index];
  // GitHub encodes the brackets of bot logins ("name%5Bbot%5D") in API URLs; organisations
  // are addressed as users in these links too.
  const std::string users = context.urls.github_api("/users/" + percent_encode(account.login));
  return Json{
      {"login", account.login},
      {"id", account.id},
      {"node_id", node_id(node_prefix(account.kind), account.id)},
      {"avatar_url", avatar_url(context, index)},
      {"gravatar_id", ""},
      {"url", users},
      {"html_url", account_html_url(context, account)},
      {"followers_url", users + "/followers"},
      {"following_url", users + "/following{/other_user}"},
      {"gists_url", users + "/gists{/gist_id}"},
      {"starred_url", users + "/starred{/owner}{/repo}"},
      {"subscriptions_url", users + "/subscriptions"},
      {"organizations_url", users + "/orgs"},
      {"repos_url", users + "/repos"},
      {"events_url", users + "/events{/privacy}"},
      {"received_events_url", users + "/received_events"},
      {"type", user_type(account.kind)},
      {"user_view_type", "public"},
      {"site_admin", false},
  };
}

// Only a bot with a non-zero app_id uses the app avatar. Every other account, including a bot with
// app_id 0, uses the avatar keyed by its account id.
std::string avatar_url(const Context& context, AccountIndex index) {
  const GithubAccount& account = context.github.accounts[index];
  if (account.kind == AccountKind::bot && account.app_id != 0) {
    return context.urls.github_app_avatar(account.app_id);
  }
  return context.urls.github_avatar(account.id);
}

// A missing account becomes JSON null, as closed_by, merged_by and commit authors need.
Json nullable_user(const Context& context, std::optional<AccountIndex> account) {
  return account ? simple_user(context, *account) : Json(nullptr);
}

// Extends simple_user. public_repos and private_repos come from scanning every repository for ones
// this account owns, once per call. include_private adds the keys only the signed-in user's own
// view carries.
Json full_user(const Context& context, AccountIndex index, bool include_private) {
  const GithubAccount& account = context.github.accounts[index];
  Json user = simple_user(context, index);
  int public_repos = 0;
  int private_repos = 0;
  for (const auto& repo : context.github.repos) {
    // The conditional picks which counter to increment, so each owned repository is counted
    // exactly once.
    if (repo.owner == index) (repo.is_private ? private_repos : public_repos) += 1;
  }
  const auto text_or_null = [](const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
  };
  // The signed-in user's own view ("private-user") and everyone's view ("public-user").
  user["user_view_type"] = include_private ? "private" : "public";
  // Empty profile text becomes null rather than an empty string.
  user["name"] = text_or_null(account.name);
  user["company"] = text_or_null(account.company);
  user["blog"] = "";
  user["location"] = text_or_null(account.location);
  user["email"] = nullptr;
  user["hireable"] = nullptr;
  user["bio"] = nullptr;
  user["twitter_username"] = nullptr;
  if (include_private) user["notification_email"] = nullptr;
  user["public_repos"] = public_repos;
  user["public_gists"] = 0;
  // Follower counts are derived from the id. For example, id 200 gives followers 200 % 97 = 6 and
  // following 200 % 13 = 5.
  user["followers"] = static_cast<int>(account.id % 97);
  user["following"] = static_cast<int>(account.id % 13);
  user["created_at"] = iso8601_seconds(account.created_at);
  // updated_at is always 200 days after created_at.
  user["updated_at"] = iso8601_seconds(account.created_at + 200 * one_day);
  if (include_private) {
    user["private_gists"] = 0;
    user["total_private_repos"] = private_repos;
    user["owned_private_repos"] = private_repos;
    user["disk_usage"] = 10240;
    user["collaborators"] = 0;
    user["two_factor_authentication"] = true;
    user["plan"] = Json{
        {"name", "free"}, {"space", 976562499}, {"collaborators", 0}, {"private_repos", 10000}};
  }
  return user;
}

// Fields every repository view shares. Every link is the repository's API URL plus a fixed suffix
// or URI template, and fork is always false.
Json minimal_repo(const Context& context, std::size_t index) {
  const GithubRepo& repo = repo_of(context, index);
  const std::string api = context.urls.github_api(repo_api_path(context, index));
  return Json{
      {"id", repo.id},
      {"node_id", node_id("R", repo.id)},
      {"name", repo.name},
      {"full_name", full_name(context, index)},
      {"private", repo.is_private},
      {"owner", simple_user(context, repo.owner)},
      {"html_url", web_repo(context, index)},
      {"description", repo.description},
      {"fork", false},
      {"url", api},
      {"forks_url", api + "/forks"},
      {"keys_url", api + "/keys{/key_id}"},
      {"collaborators_url", api + "/collaborators{/collaborator}"},
      {"teams_url", api + "/teams"},
      {"hooks_url", api + "/hooks"},
      {"issue_events_url", api + "/issues/events{/number}"},
      {"events_url", api + "/events"},
      {"assignees_url", api + "/assignees{/user}"},
      {"branches_url", api + "/branches{/branch}"},
      {"tags_url", api + "/tags"},
      {"blobs_url", api + "/git/blobs{/sha}"},
      {"git_tags_url", api + "/git/tags{/sha}"},
      {"git_refs_url", api + "/git/refs{/sha}"},
      {"trees_url", api + "/git/trees{/sha}"},
      {"statuses_url", api + "/statuses/{sha}"},
      {"languages_url", api + "/languages"},
      {"stargazers_url", api + "/stargazers"},
      {"contributors_url", api + "/contributors"},
      {"subscribers_url", api + "/subscribers"},
      {"subscription_url", api + "/subscription"},
      {"commits_url", api + "/commits{/sha}"},
      {"git_commits_url", api + "/git/commits{/sha}"},
      {"comments_url", api + "/comments{/number}"},
      {"issue_comment_url", api + "/issues/comments{/number}"},
      {"contents_url", api + "/contents/{+path}"},
      {"compare_url", api + "/compare/{base}...{head}"},
      {"merges_url", api + "/merges"},
      {"archive_url", api + "/{archive_format}{/ref}"},
      {"downloads_url", api + "/downloads"},
      {"issues_url", api + "/issues{/number}"},
      {"pulls_url", api + "/pulls{/number}"},
      {"milestones_url", api + "/milestones{/number}"},
      {"notifications_url", api + "/notifications{?since,all,participating}"},
      {"labels_url", api + "/labels{/name}"},
      {"releases_url", api + "/releases{/id}"},
      {"deployments_url", api + "/deployments"},
  };
}

// Extends minimal_repo with counts and dates. repo.issues also holds pull requests, so open_issues
// counts open pulls as well. With 3 open issues and 2 open pulls it reports 5.
Json repository(const Context& context, std::size_t index) {
  const GithubRepo& repo = repo_of(context, index);
  Json json = minimal_repo(context, index);
  int open_issues = 0;
  for (const auto& issue : repo.issues) open_issues += issue.open ? 1 : 0;
  const std::string web = web_repo(context, index);
  json["created_at"] = iso8601_seconds(repo.created_at);
  // The later of created_at and pushed_at, so updated_at never precedes creation.
  json["updated_at"] = iso8601_seconds(std::max(repo.created_at, repo.pushed_at));
  json["pushed_at"] = iso8601_seconds(repo.pushed_at);
  json["git_url"] = "git://" + web.substr(web.find("//") + 2) + ".git";
  json["ssh_url"] = "git@sim:" + full_name(context, index) + ".git";
  json["clone_url"] = web + ".git";
  json["svn_url"] = web;
  json["homepage"] = nullptr;
  // Size grows 37 per commit, e.g. 10 commits give 370.
  json["size"] = static_cast<int>(repo.commits.size()) * 37;
  json["stargazers_count"] = repo.stars;
  json["watchers_count"] = repo.stars;
  json["language"] = repo.language;
  json["has_issues"] = true;
  json["has_projects"] = true;
  json["has_downloads"] = true;
  json["has_wiki"] = false;
  json["has_pages"] = false;
  // Discussions are reported only when the repository has at least one.
  json["has_discussions"] = !repo.discussions.empty();
  json["forks_count"] = repo.forks;
  json["mirror_url"] = nullptr;
  json["archived"] = false;
  json["disabled"] = false;
  json["open_issues_count"] = open_issues;
  json["license"] = nullptr;
  // Only public repositories allow forking.
  json["allow_forking"] = !repo.is_private;
  json["is_template"] = false;
  json["web_commit_signoff_required"] = false;
  json["topics"] = Json::array();
  json["visibility"] = repo.is_private ? "private" : "public";
  json["forks"] = repo.forks;
  json["open_issues"] = open_issues;
  json["watchers"] = repo.stars;
  json["default_branch"] = repo.default_branch;
  return json;
}

// Extends repository with fixed permissions (push, triage and pull but no admin or maintain). The
// organization object is added only when the owner is an organization.
Json full_repo(const Context& context, std::size_t index) {
  const GithubRepo& repo = repo_of(context, index);
  Json json = repository(context, index);
  json["permissions"] =
      Json{{"admin", false}, {"maintain", false}, {"push", true}, {"triage", true}, {"pull", true}};
  if (context.github.accounts[repo.owner].kind == AccountKind::organization) {
    json["organization"] = simple_user(context, repo.owner);
  }
  json["network_count"] = repo.forks;
  // Derived from stars and always at least 1, e.g. 45 stars give 45 / 10 + 1 = 5.
  json["subscribers_count"] = repo.stars / 10 + 1;
  return json;
}

// The label name is percent-encoded in the URL, but the name field carries it raw.
Json label(const Context& context, std::size_t repo, const GithubLabel& value) {
  return Json{{"id", value.id},
              {"node_id", node_id("LA", value.id)},
              {"url", context.urls.github_api(repo_api_path(context, repo) + "/labels/" +
                                              percent_encode(value.name))},
              {"name", value.name},
              {"color", value.color},
              {"default", value.is_default},
              {"description", value.description}};
}

// Serves both issues and pull requests, since pulls live in the same list. The node id prefix is
// "PR" or "I", and assignee is the first assignee or null.
Json issue(const Context& context, std::size_t repo, const GithubIssue& value) {
  const std::string api = issue_api(context, repo, value.number);
  const std::string repo_api = context.urls.github_api(repo_api_path(context, repo));
  Json json{
      {"url", api},
      {"repository_url", repo_api},
      {"labels_url", api + "/labels{/name}"},
      {"comments_url", api + "/comments"},
      {"events_url", api + "/events"},
      {"html_url", html_of(context, repo, value)},
      {"id", value.id},
      {"node_id", node_id(value.is_pull ? "PR" : "I", value.id)},
      {"number", value.number},
      {"title", value.title},
      {"user", simple_user(context, value.user)},
      {"labels", labels_of(context, repo, value)},
      {"state", value.open ? "open" : "closed"},
      {"locked", false},
      {"assignee",
       value.assignees.empty() ? Json(nullptr) : simple_user(context, value.assignees.front())},
      {"assignees", users_of(context, value.assignees)},
      {"milestone", nullptr},
      {"comments", value.comments.size()},
      {"created_at", iso8601_seconds(value.created_at)},
      {"updated_at", iso8601_seconds(value.updated_at)},
      {"closed_at", time_or_null(value.closed_at)},
      {"author_association", author_association(context, repo, value.user)},
      {"active_lock_reason", nullptr},
  };
  // Only pulls carry draft and the pull_request link block; merged_at inside it stays null until
  // merged.
  if (value.is_pull) {
    json["draft"] = value.draft;
    json["pull_request"] = Json{{"url", pull_api(context, repo, value.number)},
                                {"html_url", html_of(context, repo, value)},
                                {"diff_url", html_of(context, repo, value) + ".diff"},
                                {"patch_url", html_of(context, repo, value) + ".patch"},
                                {"merged_at", time_or_null(value.merged_at)}};
  }
  // An empty body is reported as null.
  json["body"] = value.body.empty() ? Json(nullptr) : Json(value.body);
  json["closed_by"] = nullable_user(context, value.closed_by);
  json["reactions"] = reactions(context, api + "/reactions", value.reactions);
  json["timeline_url"] = api + "/timeline";
  json["performed_via_github_app"] = nullptr;
  // An empty state_reason is reported as null.
  json["state_reason"] = value.state_reason.empty() ? Json(nullptr) : Json(value.state_reason);
  return json;
}

// additions and deletions are summed over the pull's commit shas that find_commit locates in the
// repository, and shas it cannot find add nothing. Head uses the pull's last commit and base uses
// the repository's first commit.
Json pull_request(const Context& context, std::size_t repo, const GithubIssue& value,
                  bool in_list) {
  const std::string api = pull_api(context, repo, value.number);
  const std::string issue_url = issue_api(context, repo, value.number);
  const std::string html = html_of(context, repo, value);
  const std::string repo_api = context.urls.github_api(repo_api_path(context, repo));
  const std::string head_sha = head_sha_of(value);
  const GithubRepo& r = repo_of(context, repo);
  int additions = 0;
  int deletions = 0;
  for (const auto& sha : value.commit_shas) {
    if (const GithubCommit* found = find_commit(r, sha)) {
      additions += found->additions;
      deletions += found->deletions;
    }
  }
  const std::string base_sha = base_sha_of(r);
  Json json{
      {"url", api},
      {"id", value.id},
      {"node_id", node_id("PR", value.id)},
      {"html_url", html},
      {"diff_url", html + ".diff"},
      {"patch_url", html + ".patch"},
      {"issue_url", issue_url},
      {"number", value.number},
      {"state", value.open ? "open" : "closed"},
      {"locked", false},
      {"title", value.title},
      {"user", simple_user(context, value.user)},
      {"body", value.body.empty() ? Json(nullptr) : Json(value.body)},
      {"created_at", iso8601_seconds(value.created_at)},
      {"updated_at", iso8601_seconds(value.updated_at)},
      {"closed_at", time_or_null(value.closed_at)},
      {"merged_at", time_or_null(value.merged_at)},
      {"merge_commit_sha", value.merged ? Json(head_sha) : Json(nullptr)},
      {"assignee",
       value.assignees.empty() ? Json(nullptr) : simple_user(context, value.assignees.front())},
      {"assignees", users_of(context, value.assignees)},
      {"requested_reviewers", users_of(context, value.requested_reviewers)},
      {"requested_teams", Json::array()},
      {"labels", labels_of(context, repo, value)},
      {"milestone", nullptr},
      {"draft", value.draft},
      {"commits_url", api + "/commits"},
      {"review_comments_url", api + "/comments"},
      {"review_comment_url", repo_api + "/pulls/comments{/number}"},
      {"comments_url", issue_url + "/comments"},
      {"statuses_url", repo_api + "/statuses/" + head_sha},
      {"head", branch_ref(context, repo, value.head_ref, head_sha)},
      {"base", branch_ref(context, repo, value.base_ref, base_sha)},
      {"_links", Json{{"self", Json{{"href", api}}},
                      {"html", Json{{"href", html}}},
                      {"issue", Json{{"href", issue_url}}},
                      {"comments", Json{{"href", issue_url + "/comments"}}},
                      {"review_comments", Json{{"href", api + "/comments"}}},
                      {"review_comment", Json{{"href", repo_api + "/pulls/comments{/number}"}}},
                      {"commits", Json{{"href", api + "/commits"}}},
                      {"statuses", Json{{"href", repo_api + "/statuses/" + head_sha}}}}},
      {"author_association", author_association(context, repo, value.user)},
      {"auto_merge", nullptr},
      {"active_lock_reason", nullptr},
  };
  // List responses stop here and omit the merge state and count fields that only a single pull
  // carries.
  if (in_list) return json;
  json["merged"] = value.merged;
  // An open pull is always mergeable and rebaseable, and a closed one reports null for both.
  json["mergeable"] = value.open ? Json(true) : Json(nullptr);
  json["rebaseable"] = value.open ? Json(true) : Json(nullptr);
  // Open pulls read "draft" or "clean" by their draft flag, and closed ones read "unknown".
  json["mergeable_state"] = value.open ? (value.draft ? "draft" : "clean") : "unknown";
  json["merged_by"] = nullable_user(context, value.merged_by);
  json["comments"] = value.comments.size();
  json["review_comments"] = value.review_comments.size();
  json["maintainer_can_modify"] = false;
  json["commits"] = value.commit_shas.size();
  json["additions"] = additions;
  json["deletions"] = deletions;
  // Twice the commit count and never below 1, e.g. 0 commits give 1 and 3 commits give 6.
  json["changed_files"] = std::max<std::size_t>(1, value.commit_shas.size() * 2);
  return json;
}

// The web link is the issue page with an "#issuecomment-<id>" anchor, and updated_at repeats
// created_at.
Json issue_comment(const Context& context, std::size_t repo, const GithubIssue& issue,
                   const GithubComment& comment) {
  const std::string api = context.urls.github_api(repo_api_path(context, repo) +
                                                  "/issues/comments/" + std::to_string(comment.id));
  return Json{
      {"url", api},
      {"html_url", html_of(context, repo, issue) + "#issuecomment-" + std::to_string(comment.id)},
      {"issue_url", issue_api(context, repo, issue.number)},
      {"id", comment.id},
      {"node_id", node_id("IC", comment.id)},
      {"user", simple_user(context, comment.user)},
      {"created_at", iso8601_seconds(comment.created_at)},
      {"updated_at", iso8601_seconds(comment.created_at)},
      {"author_association", author_association(context, repo, comment.user)},
      {"body", comment.body},
      {"reactions", reactions(context, api + "/reactions", comment.reactions)},
      {"performed_via_github_app", nullptr}};
}

Json review_comment(const Context& context, std::size_t repo, const GithubIssue& pull,
                    const GithubReviewComment& comment) {
  const std::string api = context.urls.github_api(repo_api_path(context, repo) +
                                                  "/pulls/comments/" + std::to_string(comment.id));
  const std::string html =
      html_of(context, repo, pull) + "#discussion_r" + std::to_string(comment.id);
  const std::string pull_url = pull_api(context, repo, pull.number);
  return Json{
      {"url", api},
      {"pull_request_review_id", comment.review_id},
      {"id", comment.id},
      {"node_id", node_id("PRRC", comment.id)},
      {"diff_hunk",
       "@@ -" + std::to_string(comment.line) + ",6 +" + std::to_string(comment.line) + ",7 @@"},
      {"path", comment.path},
      {"position", 4},
      {"original_position", 4},
      {"commit_id", comment.commit_sha},
      {"original_commit_id", comment.commit_sha},
      {"user", simple_user(context, comment.user)},
      {"body", comment.body},
      {"created_at", iso8601_seconds(comment.created_at)},
      {"updated_at", iso8601_seconds(comment.created_at)},
      {"html_url", html},
      {"pull_request_url", pull_url},
      {"author_association", author_association(context, repo, comment.user)},
      {"_links", Json{{"self", Json{{"href", api}}},
                      {"html", Json{{"href", html}}},
                      {"pull_request", Json{{"href", pull_url}}}}},
      {"reactions", reactions(context, api + "/reactions", {})},
      {"start_line", nullptr},
      {"original_start_line", nullptr},
      {"start_side", nullptr},
      {"line", comment.line},
      {"original_line", comment.line},
      {"side", "RIGHT"},
      {"subject_type", "line"},
  };
}

// The state text comes from review_state_name, and the web link anchors to
// "#pullrequestreview-<id>" on the pull's page.
Json review(const Context& context, std::size_t repo, const GithubIssue& pull,
            const GithubReview& value) {
  const std::string html =
      html_of(context, repo, pull) + "#pullrequestreview-" + std::to_string(value.id);
  const std::string pull_url = pull_api(context, repo, pull.number);
  return Json{
      {"id", value.id},
      {"node_id", node_id("PRR", value.id)},
      {"user", simple_user(context, value.user)},
      {"body", value.body},
      {"state", review_state_name(value.state)},
      {"html_url", html},
      {"pull_request_url", pull_url},
      {"author_association", author_association(context, repo, value.user)},
      {"_links", Json{{"html", Json{{"href", html}}}, {"pull_request", Json{{"href", pull_url}}}}},
      {"submitted_at", iso8601_seconds(value.submitted_at)},
      {"commit_id", value.commit_sha}};
}

// parents has at most one entry, present only when parent_sha is set. The node id is std::hash of
// the sha shifted right by one bit, so it fits a non-negative int64 when size_t is 64 bits, and
// its value depends on the standard library's hash.
Json commit(const Context& context, std::size_t repo, const GithubCommit& value, bool with_files) {
  const std::string repo_api = context.urls.github_api(repo_api_path(context, repo));
  const std::string api = repo_api + "/commits/" + value.sha;
  Json parents = Json::array();
  if (!value.parent_sha.empty()) {
    parents.push_back(Json{{"sha", value.parent_sha},
                           {"url", repo_api + "/commits/" + value.parent_sha},
                           {"html_url", web_repo(context, repo) + "/commit/" + value.parent_sha}});
  }
  Json json{
      {"sha", value.sha},
      {"node_id",
       node_id("C", static_cast<std::int64_t>(std::hash<std::string>{}(value.sha) >> 1))},
      {"commit",
       Json{{"author", git_person(value)},
            {"committer", git_person(value)},
            {"message", value.message},
            {"tree", Json{{"sha", tree_sha(value)}, {"url", repo_api + "/git/trees/" + value.sha}}},
            {"url", repo_api + "/git/commits/" + value.sha},
            {"comment_count", 0},
            {"verification", Json{{"verified", false},
                                  {"reason", "unsigned"},
                                  {"signature", nullptr},
                                  {"payload", nullptr},
                                  {"verified_at", nullptr}}}}},
      {"url", api},
      {"html_url", web_repo(context, repo) + "/commit/" + value.sha},
      {"comments_url", api + "/comments"},
      {"author", nullable_user(context, value.author)},
      {"committer", nullable_user(context, value.author)},
      {"parents", parents},
  };
  // Only detailed views get stats and the file list. The list always has one entry for a fixed
  // path, carrying the commit's totals.
  if (with_files) {
    json["stats"] = Json{{"total", value.additions + value.deletions},
                         {"additions", value.additions},
                         {"deletions", value.deletions}};
    const std::string filename = "src/main.cpp";
    const std::string web = web_repo(context, repo);
    json["files"] = Json::array(
        {Json{{"sha", value.sha.substr(0, 20) + value.sha.substr(0, 20)},
              {"filename", filename},
              {"status", "modified"},
              {"additions", value.additions},
              {"deletions", value.deletions},
              {"changes", value.additions + value.deletions},
              {"blob_url", web + "/blob/" + value.sha + "/" + filename},
              {"raw_url", web + "/raw/" + value.sha + "/" + filename},
              {"contents_url", repo_api + "/contents/" + filename + "?ref=" + value.sha}}});
  }
  return json;
}

// draft and immutable are always false and assets is always empty. The web link and both archive
// URLs are keyed by tag_name.
Json release(const Context& context, std::size_t repo, const GithubRelease& value) {
  const std::string repo_api = context.urls.github_api(repo_api_path(context, repo));
  const std::string api = repo_api + "/releases/" + std::to_string(value.id);
  return Json{{"url", api},
              {"assets_url", api + "/assets"},
              {"upload_url", api + "/assets{?name,label}"},
              {"html_url", web_repo(context, repo) + "/releases/tag/" + value.tag_name},
              {"id", value.id},
              {"author", simple_user(context, value.author)},
              {"node_id", node_id("RE", value.id)},
              {"tag_name", value.tag_name},
              {"target_commitish", value.target_commitish},
              {"name", value.name},
              {"draft", false},
              {"immutable", false},
              {"prerelease", value.prerelease},
              {"created_at", iso8601_seconds(value.created_at)},
              {"published_at", iso8601_seconds(value.published_at)},
              {"assets", Json::array()},
              {"tarball_url", repo_api + "/tarball/" + value.tag_name},
              {"zipball_url", repo_api + "/zipball/" + value.tag_name},
              {"body", value.body}};
}

// The workflow file path is the lower-cased workflow name under ".github/workflows/", e.g. "CI"
// gives "ci.yml". workflow_id is computed from the name as written, so runs of one workflow share
// one id.
Json workflow_run(const Context& context, std::size_t repo, const GithubWorkflowRun& run) {
  const GithubRepo& r = repo_of(context, repo);
  const std::string repo_api = context.urls.github_api(repo_api_path(context, repo));
  const std::string api = repo_api + "/actions/runs/" + std::to_string(run.id);
  std::string file = run.workflow;
  // Each character passes through unsigned char, so std::tolower never receives a negative value.
  std::ranges::transform(file, file.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::int64_t workflow = workflow_id(r, run.workflow);
  // The check suite id is the run id plus a fixed offset, and its node id and URL are derived from
  // it.
  const std::int64_t check_suite = run.id + check_suite_id_offset;
  Json pull_requests = Json::array();
  // Only pull_request runs list pulls. Every pull whose head_ref equals the run's branch is
  // included, closed ones too, so several can match.
  if (run.event == "pull_request") {
    for (const auto& pull : r.issues) {
      if (pull.is_pull && pull.head_ref == run.head_branch) {
        pull_requests.push_back(pull_request_minimal(context, repo, pull));
      }
    }
  }
  Json head_commit = nullptr;
  // head_commit stays null when the run's head sha is not among the repository's commits.
  if (const GithubCommit* commit = find_commit(r, run.head_sha)) {
    const Json person{{"name", commit->author_name}, {"email", commit->author_email}};
    head_commit = Json{{"id", commit->sha},          {"tree_id", tree_sha(*commit)},
                       {"message", commit->message}, {"timestamp", iso8601_seconds(commit->date)},
                       {"author", person},           {"committer", person}};
  }
  return Json{{"id", run.id},
              {"name", run.workflow},
              {"node_id", node_id("WFR", run.id)},
              {"head_branch", run.head_branch},
              {"head_sha", run.head_sha},
              {"path", ".github/workflows/" + file + ".yml"},
              {"display_title", run.workflow + " on " + run.head_branch},
              {"run_number", run.run_number},
              {"event", run.event},
              {"status", "completed"},
              {"conclusion", run.conclusion},
              {"workflow_id", workflow},
              {"check_suite_id", check_suite},
              {"check_suite_node_id", node_id("CS", check_suite)},
              {"url", api},
              {"html_url", web_repo(context, repo) + "/actions/runs/" + std::to_string(run.id)},
              {"pull_requests", pull_requests},
              {"created_at", iso8601_seconds(run.created_at)},
              {"updated_at", iso8601_seconds(run.updated_at)},
              {"actor", simple_user(context, run.actor)},
              {"run_attempt", 1},
              {"referenced_workflows", Json::array()},
              {"run_started_at", iso8601_seconds(run.created_at)},
              {"triggering_actor", simple_user(context, run.actor)},
              {"jobs_url", api + "/jobs"},
              {"logs_url", api + "/logs"},
              {"check_suite_url", repo_api + "/check-suites/" + std::to_string(check_suite)},
              {"artifacts_url", api + "/artifacts"},
              {"cancel_url", api + "/cancel"},
              {"rerun_url", api + "/rerun"},
              {"previous_attempt_url", nullptr},
              {"workflow_url", repo_api + "/actions/workflows/" + std::to_string(workflow)},
              {"head_commit", head_commit},
              {"repository", minimal_repo(context, repo)},
              {"head_repository", minimal_repo(context, repo)}};
}

// The subject link depends on the thread type. Discussion, check suite and Dependabot alert
// threads get null links. A caller can pass a prebuilt repository object to reuse; a null pointer
// makes this build minimal_repo.
Json thread(const Context& context, const GithubThread& value, const Json* repository) {
  const GithubRepo& repo = repo_of(context, value.repo);
  const std::string repo_api = context.urls.github_api(repo_api_path(context, value.repo));
  Json subject_url = nullptr;
  Json latest_comment_url = nullptr;
  switch (value.type) {
    case SubjectType::issue:
    case SubjectType::pull_request: {
      const bool pull = value.type == SubjectType::pull_request;
      // subject_key is the issue or pull number for these types.
      subject_url = repo_api + (pull ? "/pulls/" : "/issues/") + std::to_string(value.subject_key);
      latest_comment_url = subject_url;
      // latest_comment_url points to the issue's last comment when the issue exists and has
      // comments. Otherwise it stays equal to the subject link.
      if (const GithubIssue* issue = find_issue(repo, static_cast<int>(value.subject_key));
          issue != nullptr && !issue->comments.empty()) {
        latest_comment_url =
            repo_api + "/issues/comments/" + std::to_string(issue->comments.back().id);
      }
      break;
    }
    case SubjectType::commit:
      subject_url = repo_api + "/commits/" + value.commit_sha;
      latest_comment_url = subject_url;
      break;
    case SubjectType::release:
      subject_url = repo_api + "/releases/" + std::to_string(value.subject_key);
      latest_comment_url = subject_url;
      break;
    case SubjectType::discussion:
    case SubjectType::check_suite:
    case SubjectType::dependabot_alert:
      break;
  }
  const std::string url =
      context.urls.github_api("/notifications/threads/" + std::to_string(value.id));
  // The thread id is serialized as a string, not a number.
  return Json{
      {"id", std::to_string(value.id)},
      {"repository", repository != nullptr ? *repository : minimal_repo(context, value.repo)},
      {"subject", Json{{"title", value.title},
                       {"url", subject_url},
                       {"latest_comment_url", latest_comment_url},
                       {"type", subject_type_name(value.type)}}},
      {"reason", value.reason},
      {"unread", value.unread},
      {"updated_at", iso8601_seconds(value.updated_at)},
      {"last_read_at", time_or_null(value.last_read_at)},
      {"url", url},
      {"subscription_url", url + "/subscription"}};
}

}  // namespace notewell::sim::github_json
