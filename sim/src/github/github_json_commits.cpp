/*
 * Turns a repository's commits, releases and workflow runs into GitHub REST JSON objects, each
 * built from a Context that supplies the world data and the URL layout. Every object builds its
 * API URLs from the repository's API path and its web links from web_repo, so its links agree with
 * those of the other JSON builders. Values the world does not model, such as signature
 * verification, release assets, run status and attempt counts, are written as constants or nulls.
 * Workflow and check-suite ids are computed from the run and the repository rather than stored, so
 * repeated calls give the same ids.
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

// A root commit (empty parent sha) reports its own sha as the tree id, and any other commit
// reports its parent's sha, so the tree id is set whenever the commit sha is.
std::string tree_sha(const GithubCommit& commit) {
  return commit.parent_sha.empty() ? commit.sha : commit.parent_sha;
}

// Serves as both the author and the committer block of a git commit; the date is rendered at
// seconds precision.
Json git_person(const GithubCommit& commit) {
  return Json{{"name", commit.author_name},
              {"email", commit.author_email},
              {"date", iso8601_seconds(commit.date)}};
}

// Workflows have ids of their own, stable for a repository and workflow name.
std::int64_t workflow_id(const GithubRepo& repo, const std::string& name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const unsigned char c : name) hash = (hash ^ c) * 16777619u;
  // The id falls in 90,000,000 to 189,999,999. Repo id 123456 gives 123456 % 100000 = 23456, and
  // times 1000 that is 23,456,000; the name hash mod 1000 is then added. Two workflow names in one
  // repository therefore share an id whenever their hashes agree mod 1000.
  return 90'000'000 + (repo.id % 100'000) * 1'000 + static_cast<std::int64_t>(hash % 1'000);
}

// This is the short pull form that workflow runs nest. Head and base both point at the same
// repository reference: the head at the pull's last commit and the base at the repository's first
// commit.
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

Json commit(const Context& context, std::size_t repo, const GithubCommit& value, bool with_files) {
  const std::string repo_api = context.urls.github_api(repo_api_path(context, repo));
  const std::string api = repo_api + "/commits/" + value.sha;
  // A commit with an empty parent sha gets an empty parents array, so a root commit lists no
  // parents.
  Json parents = Json::array();
  if (!value.parent_sha.empty()) {
    parents.push_back(Json{{"sha", value.parent_sha},
                           {"url", repo_api + "/commits/" + value.parent_sha},
                           {"html_url", web_repo(context, repo) + "/commit/" + value.parent_sha}});
  }
  // The node id hashes the sha and shifts it right by one so the value fits a non-negative int64
  // before base62 encoding. The number comes from the standard library's string hash.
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
  // Only the single-commit form carries stats and files. Each commit is reported as one modified
  // file whose line counts equal the commit's totals; 10 additions and 4 deletions give a total of
  // 14 and 14 changes.
  if (with_files) {
    json["stats"] = Json{{"total", value.additions + value.deletions},
                         {"additions", value.additions},
                         {"deletions", value.deletions}};
    const std::string filename = "src/main.cpp";
    const std::string web = web_repo(context, repo);
    // The file sha is the first 20 characters of the commit sha written twice, which gives a
    // 40-character value when the commit sha has at least 20 characters.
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

Json release(const Context& context, std::size_t repo, const GithubRelease& value) {
  const std::string repo_api = context.urls.github_api(repo_api_path(context, repo));
  const std::string api = repo_api + "/releases/" + std::to_string(value.id);
  // upload_url ends in a literal {?name,label} URI template. Draft and immutable are always false
  // and assets is always empty.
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

Json workflow_run(const Context& context, std::size_t repo, const GithubWorkflowRun& run) {
  const GithubRepo& r = repo_of(context, repo);
  const std::string repo_api = context.urls.github_api(repo_api_path(context, repo));
  const std::string api = repo_api + "/actions/runs/" + std::to_string(run.id);
  // The workflow file path uses the lowercased workflow name, so "CI" becomes
  // ".github/workflows/ci.yml". The lambda takes unsigned char so that tolower never receives a
  // negative char value.
  std::string file = run.workflow;
  std::ranges::transform(file, file.begin(), [](unsigned char c) { return std::tolower(c); });
  // The id hashes the name in its original case, so "CI" and "ci" can get different workflow ids
  // although they share one file path.
  const std::int64_t workflow = workflow_id(r, run.workflow);
  // The check-suite id is the run id plus a fixed offset, so a run always maps to the same suite,
  // and the suite's node id and URL below agree with it.
  const std::int64_t check_suite = run.id + check_suite_id_offset;
  Json pull_requests = Json::array();
  // Only pull_request runs list pulls. Every pull, open or closed, whose head ref equals the run's
  // head branch is added, so the array may hold zero, one or several entries.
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
  // Status is always completed and run_attempt is 1. run_started_at reuses created_at, and both
  // repository and head_repository are the run's own repository in its minimal form.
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

}  // namespace notewell::sim::github_json
