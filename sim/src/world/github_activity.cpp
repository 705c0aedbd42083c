/*
 * Produces the simulated GitHub activity of one moment: each call to run picks or creates an
 * issue, pull request, discussion or other subject, changes it, and returns an ActivityRecord
 * naming it. The builders add_commit and add_issue append to a repository's vectors, and subjects
 * are later reached by index through IssueRef, not by reference. Every activity ends in
 * touch_thread, which finds or creates the viewer's notification thread for that subject and marks
 * it unread and not done at at_. Issue numbers come from the repository's next_number and ids from
 * the world's counters, so each build advances shared state.
 */
#include "world/github_activity.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "notewell_sim/demo_account.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {

// Maps each kind to one builder. The close and workflow variants differ only in the state or
// conclusion string they pass down.
ActivityRecord GithubActivity::run(ActivityKind kind) {
  switch (kind) {
    case ActivityKind::issue_opened:
      return issue_opened();
    case ActivityKind::issue_commented:
      return issue_commented();
    case ActivityKind::issue_closed_completed:
      return issue_closed("completed");
    case ActivityKind::issue_closed_not_planned:
      return issue_closed("not_planned");
    case ActivityKind::pull_opened:
      return pull_opened(false, false);
    case ActivityKind::pull_opened_draft:
      return pull_opened(true, false);
    case ActivityKind::pull_opened_by_bot:
      return pull_opened(false, true);
    case ActivityKind::pull_commented:
      return pull_commented();
    case ActivityKind::pull_commit_pushed:
      return pull_commit_pushed();
    case ActivityKind::pull_review_approved:
      return pull_reviewed(ReviewState::approved);
    case ActivityKind::pull_review_changes_requested:
      return pull_reviewed(ReviewState::changes_requested);
    case ActivityKind::pull_review_commented:
      return pull_reviewed(ReviewState::commented);
    case ActivityKind::pull_review_comment_added:
      return pull_review_comment_added();
    case ActivityKind::pull_review_requested:
      return pull_review_requested();
    case ActivityKind::pull_merged:
      return pull_closed(true);
    case ActivityKind::pull_closed:
      return pull_closed(false);
    case ActivityKind::release_published:
      return release_published(false);
    case ActivityKind::prerelease_published:
      return release_published(true);
    case ActivityKind::discussion_started:
      return discussion_started();
    case ActivityKind::discussion_commented:
      return discussion_commented();
    case ActivityKind::discussion_replied:
      return discussion_replied();
    case ActivityKind::discussion_answered:
      return discussion_answered();
    case ActivityKind::workflow_succeeded:
      return workflow_run("success");
    case ActivityKind::workflow_failed:
      return workflow_run("failure");
    case ActivityKind::workflow_cancelled:
      return workflow_run("cancelled");
    case ActivityKind::commit_mention:
      return commit_mention();
    case ActivityKind::security_alert:
      return security_alert();
    default:
      break;
  }
  // Kinds with no case change nothing and return a record with an empty subject name.
  return {kind, at_, {}};
}

GithubCommit& GithubActivity::add_commit(std::size_t repo_index, std::optional<AccountIndex> author,
                                         TimeMs date, std::string message) {
  GithubRepo& repo = github_.repos[repo_index];
  GithubCommit commit;
  commit.sha = phrases::hex_string(rng_, 40);
  commit.message = message.empty() ? phrases::commit_message(rng_) : std::move(message);
  // With no author given, any person but the bot writes the commit.
  const AccountIndex author_account = author ? *author : pick_person();
  const GithubAccount& account = github_.accounts[author_account];
  commit.author = author_account;
  // Falls back to the login when the account has no display name.
  commit.author_name = account.name.empty() ? account.login : account.name;
  commit.author_email = account.login + "@users.noreply.sim";
  commit.date = date;
  // The parent is whatever commit was appended last to the repository, on any branch; the first
  // commit of a repository has an empty parent.
  commit.parent_sha = repo.commits.empty() ? std::string() : repo.commits.back().sha;
  commit.additions = static_cast<int>(rng_.between(1, 240));
  commit.deletions = static_cast<int>(rng_.between(0, 120));
  repo.commits.push_back(std::move(commit));
  // pushed_at only moves forward, so backdated commits such as those add_issue creates minutes
  // before a pull opens never make it earlier.
  repo.pushed_at = std::max(repo.pushed_at, date);
  return repo.commits.back();
}

IssueRef GithubActivity::add_issue(std::size_t repo_index, AccountIndex user, TimeMs created,
                                   bool pull, bool draft) {
  GithubRepo& repo = github_.repos[repo_index];
  GithubIssue issue;
  // The id comes from a world-wide counter, while the number comes from the repository's own
  // counter, which start_discussion also advances, so issues, pulls and discussions never share a
  // number within a repository.
  issue.id = world_.ids.github_issue++;
  issue.number = repo.next_number++;
  issue.is_pull = pull;
  issue.user = user;
  issue.created_at = created;
  issue.updated_at = created;
  issue.title = pull ? phrases::pull_title(rng_) : phrases::issue_title(rng_);
  // Only plain issues may mention the viewer, with a 15% chance. issue_opened later detects the
  // mention by searching the body for "@" plus the login.
  const bool mention = !pull && rng_.chance(0.15);
  issue.body = pull ? phrases::pull_body(rng_)
                    : phrases::issue_body(rng_, mention ? viewer_login() : std::string_view());
  if (rng_.chance(0.6)) issue.labels.push_back(rng_.below(9));
  if (rng_.chance(0.25)) issue.labels.push_back(10);
  // Sorting and then removing adjacent duplicates keeps the label indices ascending and each
  // present once.
  std::ranges::sort(issue.labels);
  issue.labels.erase(std::unique(issue.labels.begin(), issue.labels.end()), issue.labels.end());
  issue.reactions.plus_one = static_cast<int>(rng_.between(0, 4));
  issue.reactions.heart = static_cast<int>(rng_.between(0, 2));
  if (rng_.chance(0.2)) issue.reactions.rocket = static_cast<int>(rng_.between(1, 5));
  if (pull) {
    issue.draft = draft;
    issue.head_ref = phrases::branch_name(rng_, issue.number);
    issue.base_ref = repo.default_branch;
    const int commits = static_cast<int>(rng_.between(1, 3));
    // Counting down backdates the commits 7 minutes apart, oldest first. For example, three
    // commits are dated 21, 14 and 7 minutes before created, which matches the oldest-first order
    // of commit_shas and of the repository's commits.
    for (int i = commits; i >= 1; --i) {
      // Pull requests by the bot never get a co-author's commit.
      const bool by_co_author = user != github_.bot && rng_.chance(0.1);
      GithubCommit& commit =
          add_commit(repo_index, by_co_author ? std::nullopt : std::optional<AccountIndex>(user),
                     created - i * 7 * one_minute);
      issue.commit_shas.push_back(commit.sha);
    }
  } else if (rng_.chance(0.3)) {
    issue.assignees.push_back(github_.viewer);
  } else if (rng_.chance(0.3)) {
    issue.assignees.push_back(pick_person());
  }
  repo.issues.push_back(std::move(issue));
  // Returns indices, not a reference, so the ref stays usable after later push_backs into the
  // issues vector.
  return {repo_index, repo.issues.size() - 1};
}

std::string GithubActivity::subject_name(std::size_t repo, char sign, std::int64_t number) const {
  // Appends the sign and number to the repository's full name, e.g. '#' and 12 give a name ending
  // in "#12".
  return repo_full_name(github_, github_.repos[repo]) + sign + std::to_string(number);
}

std::vector<std::size_t> GithubActivity::activity_repos() const {
  std::vector<std::size_t> repos;
  for (std::size_t i = 0; i < github_.repos.size(); ++i) {
    if (github_.repos[i].takes_part_in_activity) repos.push_back(i);
  }
  return repos;
}

AccountIndex GithubActivity::pick_person(std::optional<AccountIndex> except) {
  std::vector<AccountIndex> candidates;
  for (const AccountIndex person : github_.people) {
    // An empty except compares unequal to every index, so then only the bot is left out.
    if (person != github_.bot && person != except) candidates.push_back(person);
  }
  return rng_.pick(candidates);
}

std::optional<IssueRef> GithubActivity::pick_issue(
    const std::function<bool(const GithubIssue&)>& wanted) {
  std::vector<IssueRef> candidates;
  // Only repositories that take part in activity are searched, and nullopt is returned when no
  // issue passes wanted.
  for (const std::size_t repo : activity_repos()) {
    const auto& issues = github_.repos[repo].issues;
    for (std::size_t i = 0; i < issues.size(); ++i) {
      if (wanted(issues[i])) candidates.push_back({repo, i});
    }
  }
  if (candidates.empty()) return std::nullopt;
  return rng_.pick(candidates);
}

IssueRef GithubActivity::open_target(bool pull,
                                     const std::function<bool(const GithubIssue&)>& wanted) {
  // Adds the open-state and issue-or-pull test to the caller's predicate.
  if (auto found = pick_issue([&](const GithubIssue& candidate) {
        return candidate.is_pull == pull && candidate.open && wanted(candidate);
      })) {
    return *found;
  }
  // The fallback is backdated two days, is never a draft and touches no thread itself; the
  // caller's touch is the only notification. It is not checked against wanted.
  return add_issue(pick_repo(), pick_person(), at_ - 2 * one_day, pull);
}

bool GithubActivity::strong_reason(std::string_view reason) {
  return reason == "review_requested" || reason == "mention" || reason == "assign" ||
         reason == "author" || reason == "team_mention";
}

void GithubActivity::touch_thread(std::size_t repo, SubjectType type, std::int64_t key,
                                  std::string_view title, std::string_view reason,
                                  std::string_view commit_sha) {
  // A thread is identified by repository, subject type, subject key and commit sha together.
  auto found = std::ranges::find_if(github_.threads, [&](const GithubThread& thread) {
    return thread.repo == repo && thread.type == type && thread.subject_key == key &&
           thread.commit_sha == commit_sha;
  });
  if (found == github_.threads.end()) {
    GithubThread thread;
    thread.id = world_.ids.github_thread++;
    thread.repo = repo;
    thread.type = type;
    thread.subject_key = key;
    thread.commit_sha = commit_sha;
    thread.reason = reason;
    github_.threads.push_back(std::move(thread));
    found = std::prev(github_.threads.end());
  } else if (strong_reason(reason) || !strong_reason(found->reason)) {
    found->reason = reason;
  }
  // Every touch refreshes the title and time and brings the thread back as unread and not done,
  // even if the viewer had read it or marked it done.
  found->title = title;
  found->updated_at = at_;
  found->unread = true;
  found->done = false;
}

void GithubActivity::touch_issue_thread(IssueRef ref, std::string_view reason) {
  GithubIssue& target = issue(ref);
  target.updated_at = at_;
  touch_thread(ref.repo, target.is_pull ? SubjectType::pull_request : SubjectType::issue,
               target.number, target.title, reason);
}

std::string_view GithubActivity::reason_for(const GithubIssue& target,
                                            std::string_view fallback) const {
  // Authorship wins over assignment; the fallback applies only when the viewer is neither.
  if (target.user == github_.viewer) return "author";
  if (std::ranges::find(target.assignees, github_.viewer) != target.assignees.end()) {
    return "assign";
  }
  return fallback;
}

ActivityRecord GithubActivity::record(ActivityKind kind, IssueRef ref) const {
  // Issues and pulls are both named with '#'.
  return {kind, at_, subject_name(ref.repo, '#', github_.repos[ref.repo].issues[ref.index].number)};
}

// Builds a fresh GithubActivity for each call, holding references into the world's GitHub data,
// random generator and id counters.
ActivityRecord run_github_activity(World& world, ActivityKind kind, TimeMs at) {
  // GitHub keeps whole seconds; finer times would make a thread look older than its activity.
  return GithubActivity(world, at - at % one_second).run(kind);
}

}  // namespace notewell::sim::detail
