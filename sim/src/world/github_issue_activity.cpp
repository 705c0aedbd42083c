/*
 * Generates issue and pull-request activity: opening, commenting, pushing, reviewing, requesting
 * review, and closing or merging. Each activity either builds a new subject with add_issue or
 * takes an open one through open_target, changes its fields, and touches its notification thread.
 * The reason given to the thread comes from a mention, a review request or reason_for. The
 * thread's rule of keeping strong reasons decides what the viewer finally sees.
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

// Index into a repository's labels given to every pull request the bot opens.
constexpr std::size_t dependencies_label = 9;

}  // namespace

ActivityRecord GithubActivity::issue_opened() {
  const IssueRef ref = add_issue(pick_repo(), pick_person(), at_, false);
  GithubIssue& opened = issue(ref);
  // add_issue decides the mention at random, so the body is searched for it here.
  const bool mentioned = opened.body.find("@" + std::string(viewer_login())) != std::string::npos;
  touch_issue_thread(ref, mentioned ? "mention" : reason_for(opened, "subscribed"));
  return record(ActivityKind::issue_opened, ref);
}

ActivityRecord GithubActivity::issue_commented() {
  const IssueRef ref = open_target(false, [](const GithubIssue&) { return true; });
  GithubIssue& target = issue(ref);
  // 20% of issue comments mention the viewer.
  const bool mention = rng_.chance(0.2);
  target.comments.push_back(
      {world_.ids.github_comment++,
       pick_person(),
       phrases::comment_body(rng_, mention ? viewer_login() : std::string_view()),
       at_,
       {}});
  // A mention outranks authorship or assignment for this notification.
  touch_issue_thread(ref, mention ? "mention" : reason_for(target, "comment"));
  return record(ActivityKind::issue_commented, ref);
}

ActivityRecord GithubActivity::issue_closed(std::string_view reason) {
  const IssueRef ref = open_target(false, [](const GithubIssue&) { return true; });
  GithubIssue& target = issue(ref);
  target.open = false;
  // Closing records the state reason string passed by run and a closer who may be any person but
  // the bot.
  target.state_reason = reason;
  target.closed_at = at_;
  target.closed_by = pick_person();
  touch_issue_thread(ref, reason_for(target, "subscribed"));
  return record(reason == "completed" ? ActivityKind::issue_closed_completed
                                      : ActivityKind::issue_closed_not_planned,
                ref);
}

ActivityRecord GithubActivity::pull_opened(bool draft, bool by_bot) {
  const std::size_t repo = pick_repo();
  // The bot authors bot pulls; any other person authors the rest.
  const AccountIndex author = by_bot ? github_.bot : pick_person();
  const IssueRef ref = add_issue(repo, author, at_, true, draft);
  GithubIssue& pull = issue(ref);
  if (by_bot) {
    // The generated title is replaced, and the label list becomes just the dependencies label.
    pull.title = phrases::dependency_bump_title(rng_);
    pull.labels = {dependencies_label};
  }
  std::string_view reason = "subscribed";
  // Drafts never get reviewers. Otherwise the viewer is asked 35% of the time, and someone other
  // than the author is asked half of the rest, 32.5% overall.
  if (!draft && rng_.chance(0.35)) {
    pull.requested_reviewers.push_back(github_.viewer);
    reason = "review_requested";
  } else if (!draft && rng_.chance(0.5)) {
    pull.requested_reviewers.push_back(pick_person(author));
  }
  touch_issue_thread(ref, reason);
  // Draft is checked first, though run never passes draft and by_bot together.
  return record(draft    ? ActivityKind::pull_opened_draft
                : by_bot ? ActivityKind::pull_opened_by_bot
                         : ActivityKind::pull_opened,
                ref);
}

ActivityRecord GithubActivity::pull_commented() {
  const IssueRef ref = open_target(true, [](const GithubIssue&) { return true; });
  GithubIssue& pull = issue(ref);
  // 30% of comments come from the bot. Only human comments may mention the viewer, 20% of the
  // time, 14% overall.
  const bool from_bot = rng_.chance(0.3);
  const bool mention = !from_bot && rng_.chance(0.2);
  pull.comments.push_back(
      {world_.ids.github_comment++,
       from_bot ? github_.bot : pick_person(pull.user),
       from_bot ? phrases::bot_comment_body(rng_)
                : phrases::comment_body(rng_, mention ? viewer_login() : std::string_view()),
       at_,
       {}});
  touch_issue_thread(ref, mention ? "mention" : reason_for(pull, "comment"));
  return record(ActivityKind::pull_commented, ref);
}

ActivityRecord GithubActivity::pull_commit_pushed() {
  const AccountIndex viewer = github_.viewer;
  // Only pulls the viewer did not open get pushes.
  const IssueRef ref =
      open_target(true, [viewer](const GithubIssue& pull) { return pull.user != viewer; });
  GithubIssue& pull = issue(ref);
  // Bot pulls never get a co-author's commit; other pulls get one 15% of the time.
  const bool by_co_author = pull.user != github_.bot && rng_.chance(0.15);
  GithubCommit& commit = add_commit(
      ref.repo, by_co_author ? std::nullopt : std::optional<AccountIndex>(pull.user), at_);
  // The new sha goes last, keeping commit_shas oldest first.
  issue(ref).commit_shas.push_back(commit.sha);
  touch_issue_thread(ref, reason_for(issue(ref), "subscribed"));
  return record(ActivityKind::pull_commit_pushed, ref);
}

ActivityRecord GithubActivity::pull_reviewed(ReviewState state) {
  // Only non-draft pulls are reviewed.
  const IssueRef ref = open_target(true, [](const GithubIssue& pull) { return !pull.draft; });
  GithubIssue& pull = issue(ref);
  const AccountIndex reviewer = pick_person(pull.user);
  pull.reviews.push_back({world_.ids.github_review++, reviewer, phrases::review_body(rng_, state),
                          state, at_,
                          pull.commit_shas.empty() ? std::string() : pull.commit_shas.back()});
  // Reviewing satisfies any pending request for that reviewer.
  std::erase(pull.requested_reviewers, reviewer);
  touch_issue_thread(ref, reason_for(pull, "subscribed"));
  // Any state other than approved or changes_requested is reported as a commenting review.
  const ActivityKind kind = state == ReviewState::approved ? ActivityKind::pull_review_approved
                            : state == ReviewState::changes_requested
                                ? ActivityKind::pull_review_changes_requested
                                : ActivityKind::pull_review_commented;
  return record(kind, ref);
}

ActivityRecord GithubActivity::pull_review_comment_added() {
  const IssueRef ref = open_target(true, [](const GithubIssue&) { return true; });
  GithubIssue& pull = issue(ref);
  const AccountIndex reviewer = pick_person(pull.user);
  const std::string sha = pull.commit_shas.empty() ? std::string() : pull.commit_shas.back();
  // GitHub files inline comments under a review of their own with an empty body.
  const std::int64_t review_id = world_.ids.github_review++;
  // Every inline comment below carries this review's id.
  pull.reviews.push_back({review_id, reviewer, "", ReviewState::commented, at_, sha});
  const int count = static_cast<int>(rng_.between(1, 2));
  // Adds one or two inline comments, each on a random file path and line at the newest commit.
  for (int i = 0; i < count; ++i) {
    pull.review_comments.push_back({world_.ids.github_review_comment++, review_id, reviewer,
                                    phrases::review_comment_body(rng_), phrases::source_path(rng_),
                                    static_cast<int>(rng_.between(3, 400)), sha, at_});
  }
  touch_issue_thread(ref, reason_for(pull, "comment"));
  return record(ActivityKind::pull_review_comment_added, ref);
}

ActivityRecord GithubActivity::pull_review_requested() {
  const AccountIndex viewer = github_.viewer;
  // Picks a non-draft pull that someone other than the viewer opened and that does not already
  // await the viewer's review.
  IssueRef ref = open_target(true, [viewer](const GithubIssue& pull) {
    return !pull.draft && pull.user != viewer &&
           std::ranges::find(pull.requested_reviewers, viewer) == pull.requested_reviewers.end();
  });
  GithubIssue& pull = issue(ref);
  // Forces the pull out of draft, since review cannot be requested on a draft.
  pull.draft = false;
  pull.requested_reviewers.push_back(viewer);
  touch_issue_thread(ref, "review_requested");
  return record(ActivityKind::pull_review_requested, ref);
}

ActivityRecord GithubActivity::pull_closed(bool merge) {
  // Merging needs a non-draft pull; closing accepts any open pull.
  const IssueRef ref =
      open_target(true, [merge](const GithubIssue& pull) { return !merge || !pull.draft; });
  GithubIssue& pull = issue(ref);
  const AccountIndex by = pick_person(pull.user);
  pull.open = false;
  pull.closed_at = at_;
  // Closed and merged pulls keep no pending review requests.
  pull.requested_reviewers.clear();
  if (merge) {
    pull.merged = true;
    pull.merged_at = at_;
    pull.merged_by = by;
    const std::string title = pull.title;
    const int number = pull.number;
    const std::string head = pull.head_ref;
    // The merger authors a merge commit dated now. For number 12 its message is "Merge pull
    // request #12 from " plus the head branch, a blank line and the title.
    add_commit(ref.repo, by, at_,
               "Merge pull request #" + std::to_string(number) + " from " + head + "\n\n" + title);
  }
  touch_issue_thread(ref, reason_for(issue(ref), "subscribed"));
  return record(merge ? ActivityKind::pull_merged : ActivityKind::pull_closed, ref);
}

}  // namespace notewell::sim::detail
