/*
 * Lists every kind of simulated activity with the provider it belongs to and its text name, in a
 * compile-time table indexed by the enum's own values. info_of finds a kind by using its value as
 * an index, which is correct only while the table rows follow the enum's order. The static_assert
 * at the end checks that order at compile time, so a row placed out of order stops the build. The
 * enum, the table and the order check have to be changed together.
 */
#pragma once

#include <array>
#include <string_view>

namespace notewell::sim {

// The two simulated services; each row of the table names exactly one of them.
enum class Provider { github, gitlab };

// Everything a tick can make happen. Each kind reaches one branch of the app's item
// builders (or one of the events they deliberately drop).
enum class ActivityKind {
  // GitHub kinds come first: the 27 from here through security_alert are all paired with
  // Provider::github in the table.
  issue_opened,
  issue_commented,
  issue_closed_completed,
  issue_closed_not_planned,
  pull_opened,
  pull_opened_draft,
  pull_opened_by_bot,
  pull_commented,
  pull_commit_pushed,
  pull_review_approved,
  pull_review_changes_requested,
  pull_review_commented,
  pull_review_comment_added,
  pull_review_requested,
  pull_merged,
  pull_closed,
  release_published,
  prerelease_published,
  discussion_started,
  discussion_commented,
  discussion_replied,
  discussion_answered,
  workflow_succeeded,
  workflow_failed,
  workflow_cancelled,
  commit_mention,
  security_alert,
  // The gitlab_ prefix marks the 18 GitLab kinds, all placed after the GitHub ones; the table
  // pairs each of them with Provider::gitlab, so the provider can be read from the table instead
  // of from the name.
  gitlab_issue_opened,
  gitlab_issue_closed,
  gitlab_issue_reopened,
  gitlab_issue_note,
  gitlab_merge_request_opened,
  gitlab_merge_request_draft_opened,
  gitlab_merge_request_approved,
  gitlab_merge_request_merged,
  gitlab_merge_request_closed,
  gitlab_diff_note,
  gitlab_diff_note_by_viewer,
  gitlab_discussion_note,
  gitlab_push_to_merge_request,
  gitlab_push_new_branch,
  gitlab_push_to_default_branch,
  gitlab_tag_push,
  gitlab_member_joined,
  // A kind added anywhere in this list needs its row at the same position in activity_kinds.
  gitlab_milestone_opened,
};

// One table row; kind repeats the row's own position so that the order can be checked.
struct ActivityKindInfo {
  ActivityKind kind;
  Provider provider;
  // Spells the enumerator exactly, e.g. "pull_review_requested" for
  // ActivityKind::pull_review_requested; it views a string literal, so it stays valid for the
  // whole program.
  std::string_view name;
};

// std::array deduces both the element type and the size, 45, from the initializers, so adding a
// row needs no size edit.
inline constexpr std::array activity_kinds = {
    ActivityKindInfo{ActivityKind::issue_opened, Provider::github, "issue_opened"},
    ActivityKindInfo{ActivityKind::issue_commented, Provider::github, "issue_commented"},
    ActivityKindInfo{ActivityKind::issue_closed_completed, Provider::github,
                     "issue_closed_completed"},
    ActivityKindInfo{ActivityKind::issue_closed_not_planned, Provider::github,
                     "issue_closed_not_planned"},
    ActivityKindInfo{ActivityKind::pull_opened, Provider::github, "pull_opened"},
    ActivityKindInfo{ActivityKind::pull_opened_draft, Provider::github, "pull_opened_draft"},
    ActivityKindInfo{ActivityKind::pull_opened_by_bot, Provider::github, "pull_opened_by_bot"},
    ActivityKindInfo{ActivityKind::pull_commented, Provider::github, "pull_commented"},
    ActivityKindInfo{ActivityKind::pull_commit_pushed, Provider::github, "pull_commit_pushed"},
    ActivityKindInfo{ActivityKind::pull_review_approved, Provider::github, "pull_review_approved"},
    ActivityKindInfo{ActivityKind::pull_review_changes_requested, Provider::github,
                     "pull_review_changes_requested"},
    ActivityKindInfo{ActivityKind::pull_review_commented, Provider::github,
                     "pull_review_commented"},
    ActivityKindInfo{ActivityKind::pull_review_comment_added, Provider::github,
                     "pull_review_comment_added"},
    ActivityKindInfo{ActivityKind::pull_review_requested, Provider::github,
                     "pull_review_requested"},
    ActivityKindInfo{ActivityKind::pull_merged, Provider::github, "pull_merged"},
    ActivityKindInfo{ActivityKind::pull_closed, Provider::github, "pull_closed"},
    ActivityKindInfo{ActivityKind::release_published, Provider::github, "release_published"},
    ActivityKindInfo{ActivityKind::prerelease_published, Provider::github, "prerelease_published"},
    ActivityKindInfo{ActivityKind::discussion_started, Provider::github, "discussion_started"},
    ActivityKindInfo{ActivityKind::discussion_commented, Provider::github, "discussion_commented"},
    ActivityKindInfo{ActivityKind::discussion_replied, Provider::github, "discussion_replied"},
    ActivityKindInfo{ActivityKind::discussion_answered, Provider::github, "discussion_answered"},
    ActivityKindInfo{ActivityKind::workflow_succeeded, Provider::github, "workflow_succeeded"},
    ActivityKindInfo{ActivityKind::workflow_failed, Provider::github, "workflow_failed"},
    ActivityKindInfo{ActivityKind::workflow_cancelled, Provider::github, "workflow_cancelled"},
    ActivityKindInfo{ActivityKind::commit_mention, Provider::github, "commit_mention"},
    ActivityKindInfo{ActivityKind::security_alert, Provider::github, "security_alert"},
    ActivityKindInfo{ActivityKind::gitlab_issue_opened, Provider::gitlab, "gitlab_issue_opened"},
    ActivityKindInfo{ActivityKind::gitlab_issue_closed, Provider::gitlab, "gitlab_issue_closed"},
    ActivityKindInfo{ActivityKind::gitlab_issue_reopened, Provider::gitlab,
                     "gitlab_issue_reopened"},
    ActivityKindInfo{ActivityKind::gitlab_issue_note, Provider::gitlab, "gitlab_issue_note"},
    ActivityKindInfo{ActivityKind::gitlab_merge_request_opened, Provider::gitlab,
                     "gitlab_merge_request_opened"},
    ActivityKindInfo{ActivityKind::gitlab_merge_request_draft_opened, Provider::gitlab,
                     "gitlab_merge_request_draft_opened"},
    ActivityKindInfo{ActivityKind::gitlab_merge_request_approved, Provider::gitlab,
                     "gitlab_merge_request_approved"},
    ActivityKindInfo{ActivityKind::gitlab_merge_request_merged, Provider::gitlab,
                     "gitlab_merge_request_merged"},
    ActivityKindInfo{ActivityKind::gitlab_merge_request_closed, Provider::gitlab,
                     "gitlab_merge_request_closed"},
    ActivityKindInfo{ActivityKind::gitlab_diff_note, Provider::gitlab, "gitlab_diff_note"},
    ActivityKindInfo{ActivityKind::gitlab_diff_note_by_viewer, Provider::gitlab,
                     "gitlab_diff_note_by_viewer"},
    ActivityKindInfo{ActivityKind::gitlab_discussion_note, Provider::gitlab,
                     "gitlab_discussion_note"},
    ActivityKindInfo{ActivityKind::gitlab_push_to_merge_request, Provider::gitlab,
                     "gitlab_push_to_merge_request"},
    ActivityKindInfo{ActivityKind::gitlab_push_new_branch, Provider::gitlab,
                     "gitlab_push_new_branch"},
    ActivityKindInfo{ActivityKind::gitlab_push_to_default_branch, Provider::gitlab,
                     "gitlab_push_to_default_branch"},
    ActivityKindInfo{ActivityKind::gitlab_tag_push, Provider::gitlab, "gitlab_tag_push"},
    ActivityKindInfo{ActivityKind::gitlab_member_joined, Provider::gitlab, "gitlab_member_joined"},
    ActivityKindInfo{ActivityKind::gitlab_milestone_opened, Provider::gitlab,
                     "gitlab_milestone_opened"},
};

// A constant-time lookup that also works at compile time; e.g. info_of(ActivityKind::issue_opened)
// reads row 0 and gives Provider::github. The kind must be one of the listed enumerators.
constexpr const ActivityKindInfo& info_of(ActivityKind kind) {
  return activity_kinds[static_cast<std::size_t>(kind)];
}

}  // namespace notewell::sim

namespace notewell::sim {

// Walks every row and fails on the first one whose kind value differs from its index; e.g.
// swapping the two issue_closed rows leaves row 2 holding value 3.
constexpr bool activity_kinds_in_enum_order() {
  for (std::size_t i = 0; i < activity_kinds.size(); ++i) {
    if (static_cast<std::size_t>(activity_kinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(activity_kinds_in_enum_order(), "activity_kinds must follow the enum's order");

}  // namespace notewell::sim
