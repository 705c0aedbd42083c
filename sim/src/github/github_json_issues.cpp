/*
 * Builds the REST JSON for a repository's issues, pull requests, issue comments, review comments
 * and reviews, with the repository addressed by index into the Context's world. Private helpers
 * compute the shared pieces: the author_association from the account and the repository owner, the
 * reactions block, label and user arrays, and issue and html URLs whose path depends on whether
 * the issue is a pull. Json keeps keys in insertion order, so fields assigned after construction
 * appear after the initial block. pull_request builds the full repository object once and reuses
 * it for both branch refs.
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
namespace {

// The checks run in this order. The owner is OWNER even when it is a bot or an organization. Any
// other bot is NONE. Any other account on an organization-owned repository is MEMBER, and everyone
// else is CONTRIBUTOR. account must be a valid index into the world's accounts.
std::string author_association(const Context& context, std::size_t repo, AccountIndex account) {
  const GithubRepo& r = repo_of(context, repo);
  if (account == r.owner) return "OWNER";
  if (context.github.accounts[account].kind == AccountKind::bot) return "NONE";
  if (context.github.accounts[r.owner].kind == AccountKind::organization) return "MEMBER";
  return "CONTRIBUTOR";
}

Json reactions(const Context& context, std::string url, const Reactions& counts) {
  (void)context;
  // context is unused. total_count comes from the counts' own total().
  return Json{{"url", std::move(url)},       {"total_count", counts.total()},
              {"+1", counts.plus_one},       {"-1", counts.minus_one},
              {"laugh", counts.laugh},       {"hooray", counts.hooray},
              {"confused", counts.confused}, {"heart", counts.heart},
              {"rocket", counts.rocket},     {"eyes", counts.eyes}};
}

Json labels_of(const Context& context, std::size_t repo, const GithubIssue& issue) {
  Json labels = Json::array();
  // Each entry is an index into the repository's label list and must be in range.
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

std::string issue_api(const Context& context, std::size_t repo, int number) {
  return context.urls.github_api(repo_api_path(context, repo) + "/issues/" +
                                 std::to_string(number));
}

std::string html_of(const Context& context, std::size_t repo, const GithubIssue& issue) {
  // Pulls link to /pull/N and issues to /issues/N; pull 7 gives the repository's web URL plus
  // /pull/7.
  return web_repo(context, repo) + (issue.is_pull ? "/pull/" : "/issues/") +
         std::to_string(issue.number);
}

// `repository_json`: the repository's full object, built once for both of a pull's branches.
Json branch_ref(const Context& context, std::size_t repo, const Json& repository_json,
                const std::string& ref, const std::string& sha) {
  const GithubRepo& r = repo_of(context, repo);
  // The label is the owner's login, a colon and the ref. Both branches use the same owner and
  // repository, so a pull's head and base always name one repository.
  return Json{{"label", context.github.accounts[r.owner].login + ":" + ref},
              {"ref", ref},
              {"sha", sha},
              {"user", simple_user(context, r.owner)},
              {"repo", repository_json}};
}

}  // namespace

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
  // Reached only for values outside the four enumerators, which fall back to COMMENTED.
  return "COMMENTED";
}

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
  // These fields are added after the base block, so for pulls draft and pull_request come between
  // active_lock_reason and body in the output.
  if (value.is_pull) {
    json["draft"] = value.draft;
    json["pull_request"] = Json{{"url", pull_api(context, repo, value.number)},
                                {"html_url", html_of(context, repo, value)},
                                {"diff_url", html_of(context, repo, value) + ".diff"},
                                {"patch_url", html_of(context, repo, value) + ".patch"},
                                {"merged_at", time_or_null(value.merged_at)}};
  }
  // An empty body or empty state reason is written as null rather than as an empty string.
  json["body"] = value.body.empty() ? Json(nullptr) : Json(value.body);
  json["closed_by"] = nullable_user(context, value.closed_by);
  json["reactions"] = reactions(context, api + "/reactions", value.reactions);
  json["timeline_url"] = api + "/timeline";
  json["performed_via_github_app"] = nullptr;
  json["state_reason"] = value.state_reason.empty() ? Json(nullptr) : Json(value.state_reason);
  return json;
}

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
  // Additions and deletions sum over the pull's commits that are found in the repository. Shas
  // that are not found are skipped, so a pull with no found commits reports 0 and 0.
  for (const auto& sha : value.commit_shas) {
    if (const GithubCommit* found = find_commit(r, sha)) {
      additions += found->additions;
      deletions += found->deletions;
    }
  }
  const std::string base_sha = base_sha_of(r);
  // Built once here and passed to both branch refs, so the full repository object is not built
  // twice.
  const Json repository_json = repository(context, repo);
  // merge_commit_sha is the head sha for a merged pull (an empty string when the pull has no
  // commits) and null otherwise.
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
      {"head", branch_ref(context, repo, repository_json, value.head_ref, head_sha)},
      {"base", branch_ref(context, repo, repository_json, value.base_ref, base_sha)},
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
  // The list form stops here without merge state or counts, although additions and deletions were
  // already summed above.
  if (in_list) return json;
  json["merged"] = value.merged;
  // Open pulls always report mergeable and rebaseable as true, and closed pulls report null for
  // both. mergeable_state is "draft" for an open draft, "clean" for any other open pull and
  // "unknown" once closed.
  json["mergeable"] = value.open ? Json(true) : Json(nullptr);
  json["rebaseable"] = value.open ? Json(true) : Json(nullptr);
  json["mergeable_state"] = value.open ? (value.draft ? "draft" : "clean") : "unknown";
  json["merged_by"] = nullable_user(context, value.merged_by);
  json["comments"] = value.comments.size();
  json["review_comments"] = value.review_comments.size();
  json["maintainer_can_modify"] = false;
  json["commits"] = value.commit_shas.size();
  json["additions"] = additions;
  json["deletions"] = deletions;
  // Two files are counted per commit, with a floor of one: 0 commits give 1 and 3 commits give 6.
  json["changed_files"] = std::max<std::size_t>(1, value.commit_shas.size() * 2);
  return json;
}

Json issue_comment(const Context& context, std::size_t repo, const GithubIssue& issue,
                   const GithubComment& comment) {
  const std::string api = context.urls.github_api(repo_api_path(context, repo) +
                                                  "/issues/comments/" + std::to_string(comment.id));
  // The comment's creation time fills both created_at and updated_at.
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

Json review(const Context& context, std::size_t repo, const GithubIssue& pull,
            const GithubReview& value) {
  const std::string html =
      html_of(context, repo, pull) + "#pullrequestreview-" + std::to_string(value.id);
  const std::string pull_url = pull_api(context, repo, pull.number);
  // submitted_at is always set from the review's time, and the state text comes from
  // review_state_name.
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

}  // namespace notewell::sim::github_json
