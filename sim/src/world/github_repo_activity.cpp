/*
 * Generates single GitHub activities, each on a repository chosen by pick_repo: a release or
 * prerelease, a workflow run, a commit that mentions someone, and a Dependabot-style security
 * alert. Each method takes a fresh id from a world-wide counter in world_.ids or from the
 * repository, appends the new object to the repository in github_ where there is one, and calls
 * touch_thread with a subject type and reason so a notification thread reflects it. Timestamps are
 * placed relative to the activity time at_, and each method returns an ActivityRecord holding the
 * kind, at_ and a readable subject.
 */
#include "world/github_activity.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "notewell_sim/demo_account.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {
namespace {

// Names drawn at random for the workflow of each run.
constexpr std::array<std::string_view, 5> workflows = {"CI", "Build", "Lint", "Tests", "Release"};

}  // namespace

// The version is taken from the last non-prerelease tag, in stored order, that parses as
// "v<major>.<minor>", with 1.0 as the default. For releases v1.3.0 then v1.4.0-rc.1, the
// prerelease is skipped, giving 1.3, so the new tag is v1.4.0. A prerelease would be v1.4.0-rc.2,
// because every earlier prerelease in the repository adds one to the candidate count, whatever
// version it belonged to.
ActivityRecord GithubActivity::release_published(bool prerelease) {
  const std::size_t repo_index = pick_repo();
  GithubRepo& repo = github_.repos[repo_index];
  int major = 1, minor = 0;
  for (const auto& release : repo.releases) {
    int parsed_major = 0, parsed_minor = 0;
    if (!release.prerelease &&
        std::sscanf(release.tag_name.c_str(), "v%d.%d", &parsed_major, &parsed_minor) == 2) {
      major = parsed_major;
      minor = parsed_minor;
    }
  }
  GithubRelease release;
  release.id = world_.ids.github_release++;
  if (prerelease) {
    int candidates = 1;
    for (const auto& existing : repo.releases) candidates += existing.prerelease ? 1 : 0;
    release.tag_name = "v" + std::to_string(major) + "." + std::to_string(minor + 1) + ".0-rc." +
                       std::to_string(candidates);
  } else {
    release.tag_name = "v" + std::to_string(major) + "." + std::to_string(minor + 1) + ".0";
  }
  release.name = release.tag_name;
  release.body = phrases::release_notes(rng_);
  release.prerelease = prerelease;
  release.author = pick_person();
  // The release is created three minutes before it is published at at_.
  release.created_at = at_ - 3 * one_minute;
  release.published_at = at_;
  release.target_commitish = repo.default_branch;
  repo.releases.push_back(release);
  touch_thread(repo_index, SubjectType::release, release.id, release.name, "subscribed");
  return {prerelease ? ActivityKind::prerelease_published : ActivityKind::release_published, at_,
          repo_full_name(github_, repo) + "@" + release.tag_name};
}

// Runs on the default branch as a push, unless open pull requests exist and a coin flip picks one;
// the run then takes that pull request's head branch and last commit.
ActivityRecord GithubActivity::workflow_run(std::string_view conclusion) {
  const std::size_t repo_index = pick_repo();
  GithubRepo& repo = github_.repos[repo_index];
  GithubWorkflowRun run;
  run.id = world_.ids.github_run++;
  run.workflow = workflows[rng_.below(workflows.size())];
  run.head_branch = repo.default_branch;
  run.event = "push";
  // Holds pointers into repo.issues, which stay valid because issues is not changed before they
  // are used.
  std::vector<const GithubIssue*> open_pulls;
  for (const auto& candidate : repo.issues) {
    if (candidate.is_pull && candidate.open) open_pulls.push_back(&candidate);
  }
  if (!open_pulls.empty() && rng_.chance(0.5)) {
    const GithubIssue* pull = rng_.pick(open_pulls);
    run.head_branch = pull->head_ref;
    run.head_sha = pull->commit_shas.empty() ? std::string() : pull->commit_shas.back();
    run.event = "pull_request";
  }
  // A chosen pull request with no commits leaves head_sha empty, so it falls back to the
  // repository's last commit, or to a random 40-digit hex string if there are none, while the
  // branch stays the pull request's.
  if (run.head_sha.empty()) {
    run.head_sha = repo.commits.empty() ? phrases::hex_string(rng_, 40) : repo.commits.back().sha;
  }
  run.conclusion = conclusion;
  run.run_number = repo.next_run_number++;
  run.actor = pick_person();
  run.created_at = at_ - rng_.between(2, 9) * one_minute;
  run.updated_at = at_;
  // Any conclusion other than "success" or "failure" is reported as cancelled, both here and in
  // the activity kind below.
  const std::string outcome = conclusion == "success"   ? "succeeded"
                              : conclusion == "failure" ? "failed"
                                                        : "cancelled";
  const std::string title =
      run.workflow + " workflow run " + outcome + " for " + run.head_branch + " branch";
  repo.workflow_runs.push_back(run);
  touch_thread(repo_index, SubjectType::check_suite, run.id, title, "ci_activity");
  const ActivityKind kind = conclusion == "success"   ? ActivityKind::workflow_succeeded
                            : conclusion == "failure" ? ActivityKind::workflow_failed
                                                      : ActivityKind::workflow_cancelled;
  return {kind, at_, repo_full_name(github_, repo) + " " + title};
}

// The thread is keyed by the commit sha with an id of 0, and the record shows only the first seven
// characters of the sha.
ActivityRecord GithubActivity::commit_mention() {
  const std::size_t repo_index = pick_repo();
  GithubCommit& commit = add_commit(repo_index, pick_person(), at_ - 2 * one_minute);
  // If the message has no newline, find returns npos and the whole message becomes the title.
  const std::string title = commit.message.substr(0, commit.message.find('\n'));
  const std::string sha = commit.sha;
  touch_thread(repo_index, SubjectType::commit, 0, title, "mention", sha);
  return {ActivityKind::commit_mention, at_,
          repo_full_name(github_, github_.repos[repo_index]) + "@" + sha.substr(0, 7)};
}

// Only a thread is touched; no alert object is stored in the repository, and its number comes from
// a world-wide counter.
ActivityRecord GithubActivity::security_alert() {
  const std::size_t repo_index = pick_repo();
  const std::int64_t number = world_.ids.github_alert++;
  touch_thread(repo_index, SubjectType::dependabot_alert, number, phrases::alert_title(rng_),
               "security_alert");
  return {ActivityKind::security_alert, at_,
          subject_name(repo_index, '#', number) + " (dependabot alert)"};
}

}  // namespace notewell::sim::detail
