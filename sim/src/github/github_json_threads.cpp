/*
 * Renders notification threads as GitHub REST notification objects. thread chooses the subject and
 * latest-comment URLs by subject type and gets the type string from subject_type_name. It embeds
 * either a repository JSON supplied by the caller or a minimal_repo built on the spot. Supplying
 * one lets a caller build a repository's JSON once and share it across many threads.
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

// Gives the string used as subject.type. The return after the switch covers values outside the
// listed enumerators.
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

// repository may be null, in which case minimal_repo is built here for the thread's repo.
Json thread(const Context& context, const GithubThread& value, const Json* repository) {
  const GithubRepo& repo = repo_of(context, value.repo);
  const std::string repo_api = context.urls.github_api(repo_api_path(context, value.repo));
  Json subject_url = nullptr;
  Json latest_comment_url = nullptr;
  // latest_comment_url defaults to the subject's own URL. Discussion, check suite and Dependabot
  // alert threads leave both URLs null.
  switch (value.type) {
    case SubjectType::issue:
    case SubjectType::pull_request: {
      const bool pull = value.type == SubjectType::pull_request;
      subject_url = repo_api + (pull ? "/pulls/" : "/issues/") + std::to_string(value.subject_key);
      latest_comment_url = subject_url;
      // The lookup uses subject_key as the issue number for pull requests too. When that item has
      // comments, the last element of its comments vector supplies the latest comment URL.
      if (const GithubIssue* issue = find_issue(repo, static_cast<int>(value.subject_key));
          issue != nullptr && !issue->comments.empty()) {
        latest_comment_url =
            repo_api + "/issues/comments/" + std::to_string(issue->comments.back().id);
      }
      break;
    }
    case SubjectType::commit:
      // Commit subjects are addressed by SHA, unlike the other types, which use subject_key.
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
  // Both url and subscription_url derive from the thread id.
  const std::string url =
      context.urls.github_api("/notifications/threads/" + std::to_string(value.id));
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
