/*
 * Builds GitHub REST-shaped JSON for repositories and labels from the simulated world held in a
 * Context. The three repository builders stack on one another. minimal_repo gives identity fields
 * and URL templates. repository adds counts, timestamps and clone URLs to that object, and
 * full_repo adds permissions and organisation data to the result of repository. Every API link
 * starts from repo_api_path and is made absolute through context.urls.github_api.
 */
#include "github/github_json.hpp"

#include <algorithm>
#include <cctype>
#include <functional>

#include "github/github_json_common.hpp"
#include "http/url_codec.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github_json {

// Returns a path relative to the API root. The callers pass it through context.urls.github_api to
// get the absolute URL.
std::string repo_api_path(const Context& context, std::size_t repo) {
  return "/repos/" + full_name(context, repo);
}

Json minimal_repo(const Context& context, std::size_t index) {
  const GithubRepo& repo = repo_of(context, index);
  // api is the absolute base that every *_url field below extends. Brace parts such as "{/sha}"
  // are URI template expressions, emitted literally for clients to expand.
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

// Extends minimal_repo in place. open_issues counts the issues whose open flag is set, and that
// one value fills both open_issues_count and open_issues. The star count likewise fills
// stargazers_count, watchers_count and watchers.
Json repository(const Context& context, std::size_t index) {
  const GithubRepo& repo = repo_of(context, index);
  Json json = minimal_repo(context, index);
  int open_issues = 0;
  for (const auto& issue : repo.issues) open_issues += issue.open ? 1 : 0;
  const std::string web = web_repo(context, index);
  json["created_at"] = iso8601_seconds(repo.created_at);
  // updated_at is the later of creation and last push, so it never precedes created_at. For
  // example, a repo created at 100 and pushed at 0 reports 100.
  json["updated_at"] = iso8601_seconds(std::max(repo.created_at, repo.pushed_at));
  json["pushed_at"] = iso8601_seconds(repo.pushed_at);
  json["git_url"] = "git://" + web.substr(web.find("//") + 2) + ".git";
  json["ssh_url"] = "git@sim:" + full_name(context, index) + ".git";
  json["clone_url"] = web + ".git";
  json["svn_url"] = web;
  json["homepage"] = nullptr;
  // A synthetic size of 37 per commit. For example, 10 commits report 370.
  json["size"] = static_cast<int>(repo.commits.size()) * 37;
  json["stargazers_count"] = repo.stars;
  json["watchers_count"] = repo.stars;
  json["language"] = repo.language;
  json["has_issues"] = true;
  json["has_projects"] = true;
  json["has_downloads"] = true;
  json["has_wiki"] = false;
  json["has_pages"] = false;
  json["has_discussions"] = !repo.discussions.empty();
  json["forks_count"] = repo.forks;
  json["mirror_url"] = nullptr;
  json["archived"] = false;
  json["disabled"] = false;
  json["open_issues_count"] = open_issues;
  json["license"] = nullptr;
  // Forking is allowed only for public repos.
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

// The permissions are fixed for every caller: push, triage and pull are granted, and admin and
// maintain are not. The organization key exists only when the owner is an organization account;
// for any other owner the key is absent rather than null.
Json full_repo(const Context& context, std::size_t index) {
  const GithubRepo& repo = repo_of(context, index);
  Json json = repository(context, index);
  json["permissions"] =
      Json{{"admin", false}, {"maintain", false}, {"push", true}, {"triage", true}, {"pull", true}};
  if (context.github.accounts[repo.owner].kind == AccountKind::organization) {
    json["organization"] = simple_user(context, repo.owner);
  }
  json["network_count"] = repo.forks;
  // For example, 0 stars gives 1 subscriber and 25 stars give 3.
  json["subscribers_count"] = repo.stars / 10 + 1;
  return json;
}

// The label name is percent-encoded in the URL so that it stays one path segment. The "name" field
// keeps it unencoded.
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

}  // namespace notewell::sim::github_json
