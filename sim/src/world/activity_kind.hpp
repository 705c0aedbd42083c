#pragma once

#include <array>
#include <string_view>

namespace notewell::sim {

enum class Provider { kGithub, kGitlab };

// Everything a tick can make happen. Each kind reaches one branch of the app's item
// builders (or one of the events they deliberately drop).
enum class ActivityKind {
  kIssueOpened,
  kIssueCommented,
  kIssueClosedCompleted,
  kIssueClosedNotPlanned,
  kPullOpened,
  kPullOpenedDraft,
  kPullOpenedByBot,
  kPullCommented,
  kPullCommitPushed,
  kPullReviewApproved,
  kPullReviewChangesRequested,
  kPullReviewCommented,
  kPullReviewCommentAdded,
  kPullReviewRequested,
  kPullMerged,
  kPullClosed,
  kReleasePublished,
  kPrereleasePublished,
  kDiscussionStarted,
  kDiscussionCommented,
  kDiscussionReplied,
  kDiscussionAnswered,
  kWorkflowSucceeded,
  kWorkflowFailed,
  kWorkflowCancelled,
  kCommitMention,
  kSecurityAlert,
  kGitlabIssueOpened,
  kGitlabIssueClosed,
  kGitlabIssueReopened,
  kGitlabIssueNote,
  kGitlabMergeRequestOpened,
  kGitlabMergeRequestDraftOpened,
  kGitlabMergeRequestApproved,
  kGitlabMergeRequestMerged,
  kGitlabMergeRequestClosed,
  kGitlabDiffNote,
  kGitlabDiffNoteByViewer,
  kGitlabDiscussionNote,
  kGitlabPushToMergeRequest,
  kGitlabPushNewBranch,
  kGitlabPushToDefaultBranch,
  kGitlabTagPush,
  kGitlabMemberJoined,
  kGitlabMilestoneOpened,
};

struct ActivityKindInfo {
  ActivityKind kind;
  Provider provider;
  std::string_view name;
};

inline constexpr std::array kActivityKinds = {
    ActivityKindInfo{ActivityKind::kIssueOpened, Provider::kGithub, "issue_opened"},
    ActivityKindInfo{ActivityKind::kIssueCommented, Provider::kGithub, "issue_commented"},
    ActivityKindInfo{ActivityKind::kIssueClosedCompleted, Provider::kGithub,
                     "issue_closed_completed"},
    ActivityKindInfo{ActivityKind::kIssueClosedNotPlanned, Provider::kGithub,
                     "issue_closed_not_planned"},
    ActivityKindInfo{ActivityKind::kPullOpened, Provider::kGithub, "pull_opened"},
    ActivityKindInfo{ActivityKind::kPullOpenedDraft, Provider::kGithub, "pull_opened_draft"},
    ActivityKindInfo{ActivityKind::kPullOpenedByBot, Provider::kGithub, "pull_opened_by_bot"},
    ActivityKindInfo{ActivityKind::kPullCommented, Provider::kGithub, "pull_commented"},
    ActivityKindInfo{ActivityKind::kPullCommitPushed, Provider::kGithub, "pull_commit_pushed"},
    ActivityKindInfo{ActivityKind::kPullReviewApproved, Provider::kGithub, "pull_review_approved"},
    ActivityKindInfo{ActivityKind::kPullReviewChangesRequested, Provider::kGithub,
                     "pull_review_changes_requested"},
    ActivityKindInfo{ActivityKind::kPullReviewCommented, Provider::kGithub,
                     "pull_review_commented"},
    ActivityKindInfo{ActivityKind::kPullReviewCommentAdded, Provider::kGithub,
                     "pull_review_comment_added"},
    ActivityKindInfo{ActivityKind::kPullReviewRequested, Provider::kGithub,
                     "pull_review_requested"},
    ActivityKindInfo{ActivityKind::kPullMerged, Provider::kGithub, "pull_merged"},
    ActivityKindInfo{ActivityKind::kPullClosed, Provider::kGithub, "pull_closed"},
    ActivityKindInfo{ActivityKind::kReleasePublished, Provider::kGithub, "release_published"},
    ActivityKindInfo{ActivityKind::kPrereleasePublished, Provider::kGithub, "prerelease_published"},
    ActivityKindInfo{ActivityKind::kDiscussionStarted, Provider::kGithub, "discussion_started"},
    ActivityKindInfo{ActivityKind::kDiscussionCommented, Provider::kGithub, "discussion_commented"},
    ActivityKindInfo{ActivityKind::kDiscussionReplied, Provider::kGithub, "discussion_replied"},
    ActivityKindInfo{ActivityKind::kDiscussionAnswered, Provider::kGithub, "discussion_answered"},
    ActivityKindInfo{ActivityKind::kWorkflowSucceeded, Provider::kGithub, "workflow_succeeded"},
    ActivityKindInfo{ActivityKind::kWorkflowFailed, Provider::kGithub, "workflow_failed"},
    ActivityKindInfo{ActivityKind::kWorkflowCancelled, Provider::kGithub, "workflow_cancelled"},
    ActivityKindInfo{ActivityKind::kCommitMention, Provider::kGithub, "commit_mention"},
    ActivityKindInfo{ActivityKind::kSecurityAlert, Provider::kGithub, "security_alert"},
    ActivityKindInfo{ActivityKind::kGitlabIssueOpened, Provider::kGitlab, "gitlab_issue_opened"},
    ActivityKindInfo{ActivityKind::kGitlabIssueClosed, Provider::kGitlab, "gitlab_issue_closed"},
    ActivityKindInfo{ActivityKind::kGitlabIssueReopened, Provider::kGitlab,
                     "gitlab_issue_reopened"},
    ActivityKindInfo{ActivityKind::kGitlabIssueNote, Provider::kGitlab, "gitlab_issue_note"},
    ActivityKindInfo{ActivityKind::kGitlabMergeRequestOpened, Provider::kGitlab,
                     "gitlab_merge_request_opened"},
    ActivityKindInfo{ActivityKind::kGitlabMergeRequestDraftOpened, Provider::kGitlab,
                     "gitlab_merge_request_draft_opened"},
    ActivityKindInfo{ActivityKind::kGitlabMergeRequestApproved, Provider::kGitlab,
                     "gitlab_merge_request_approved"},
    ActivityKindInfo{ActivityKind::kGitlabMergeRequestMerged, Provider::kGitlab,
                     "gitlab_merge_request_merged"},
    ActivityKindInfo{ActivityKind::kGitlabMergeRequestClosed, Provider::kGitlab,
                     "gitlab_merge_request_closed"},
    ActivityKindInfo{ActivityKind::kGitlabDiffNote, Provider::kGitlab, "gitlab_diff_note"},
    ActivityKindInfo{ActivityKind::kGitlabDiffNoteByViewer, Provider::kGitlab,
                     "gitlab_diff_note_by_viewer"},
    ActivityKindInfo{ActivityKind::kGitlabDiscussionNote, Provider::kGitlab,
                     "gitlab_discussion_note"},
    ActivityKindInfo{ActivityKind::kGitlabPushToMergeRequest, Provider::kGitlab,
                     "gitlab_push_to_merge_request"},
    ActivityKindInfo{ActivityKind::kGitlabPushNewBranch, Provider::kGitlab,
                     "gitlab_push_new_branch"},
    ActivityKindInfo{ActivityKind::kGitlabPushToDefaultBranch, Provider::kGitlab,
                     "gitlab_push_to_default_branch"},
    ActivityKindInfo{ActivityKind::kGitlabTagPush, Provider::kGitlab, "gitlab_tag_push"},
    ActivityKindInfo{ActivityKind::kGitlabMemberJoined, Provider::kGitlab, "gitlab_member_joined"},
    ActivityKindInfo{ActivityKind::kGitlabMilestoneOpened, Provider::kGitlab,
                     "gitlab_milestone_opened"},
};

constexpr const ActivityKindInfo& info_of(ActivityKind kind) {
  return kActivityKinds[static_cast<std::size_t>(kind)];
}

}  // namespace notewell::sim

namespace notewell::sim {

constexpr bool activity_kinds_in_enum_order() {
  for (std::size_t i = 0; i < kActivityKinds.size(); ++i) {
    if (static_cast<std::size_t>(kActivityKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(activity_kinds_in_enum_order(), "kActivityKinds must follow the enum's order");

}  // namespace notewell::sim
