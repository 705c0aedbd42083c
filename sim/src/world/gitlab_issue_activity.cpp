/*
 * Handlers for the issue and merge request activities that run dispatches to. Each one finds or
 * creates its target through the shared pick helpers, changes its state and timestamps, appends a
 * system or user note, records one or more project events, and returns an ActivityRecord whose
 * subject is the project path with "#" for issues or "!" for merge requests.
 */
#include "world/gitlab_activity.hpp"

#include <algorithm>
#include <array>
#include <functional>

#include "notewell_sim/demo_account.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {

ActivityRecord GitlabActivity::issue_opened() {
  const std::size_t index = add_issue(pick_person(), at_);
  const GitlabIssue& issue = project().issues[index];
  target_event(issue.author, "opened", issue);
  return {ActivityKind::gitlab_issue_opened, at_, subject('#', issue.iid)};
}

// Closing picks an open issue and reopening a closed one; if none exists, pick_issue creates one
// in the needed state. Reopening clears the closing time and closer, and the system note's body is
// the action word itself.
ActivityRecord GitlabActivity::issue_state(std::string_view action) {
  const bool closing = action == "closed";
  const std::size_t index = pick_issue(closing ? "opened" : "closed");
  GitlabIssue& issue = project().issues[index];
  const GitlabUserIndex by = pick_person();
  issue.state = closing ? "closed" : "opened";
  issue.updated_at = at_;
  if (closing) {
    issue.closed_at = at_;
    issue.closed_by = by;
  } else {
    issue.closed_at.reset();
    issue.closed_by.reset();
  }
  issue.notes.push_back(system_note(std::string(action), at_, by));
  target_event(by, action, issue);
  return {closing ? ActivityKind::gitlab_issue_closed : ActivityKind::gitlab_issue_reopened, at_,
          subject('#', issue.iid)};
}

// A quarter of these comments mention the viewer by username.
ActivityRecord GitlabActivity::issue_note() {
  const std::size_t index = pick_issue("opened");
  GitlabIssue& issue = project().issues[index];
  const GitlabUserIndex author = pick_person();
  const bool mention = rng_.chance(0.25);
  const GitlabNote& note = add_note(
      issue.notes, "",
      phrases::comment_body(rng_, mention ? viewer().username : std::string_view()), author);
  issue.updated_at = at_;
  note_event(author, NoteableKind::issue, index, note, issue.title);
  return {ActivityKind::gitlab_issue_note, at_, subject('#', issue.iid)};
}

// The branch push is dated 40 seconds before the opened event; its empty from commit makes
// branch_push report it as created.
ActivityRecord GitlabActivity::merge_request_opened(bool draft) {
  const GitlabUserIndex author = pick_person();
  const std::size_t index = add_merge_request(author, at_, draft);
  const GitlabMergeRequest& request = project().merge_requests[index];
  // The branch arrives first; the app folds such a push into the merge request's item.
  push_event(author, "pushed new",
             branch_push(request.source_branch, "", request.sha, phrases::commit_message(rng_)),
             at_ - 40 * one_second);
  target_event(author, "opened", project().merge_requests[index], at_);
  return {draft ? ActivityKind::gitlab_merge_request_draft_opened
                : ActivityKind::gitlab_merge_request_opened,
          at_, subject('!', project().merge_requests[index].iid)};
}

// Only non-draft merge requests are approved, by someone other than the author, and each approval
// adds one upvote.
ActivityRecord GitlabActivity::merge_request_approved() {
  const std::size_t index =
      pick_open_merge_request([](const GitlabMergeRequest& request) { return !request.draft; });
  GitlabMergeRequest& request = project().merge_requests[index];
  const GitlabUserIndex approver = pick_person(request.author);
  request.upvotes += 1;
  request.updated_at = at_;
  request.notes.push_back(system_note("approved this merge request", at_, approver));
  target_event(approver, "approved", request, at_);
  return {ActivityKind::gitlab_merge_request_approved, at_, subject('!', request.iid)};
}

// Three events are written in time order: the merge push to the target branch two seconds back,
// the "accepted" event one second back, and the removal of the source branch at at_.
ActivityRecord GitlabActivity::merge_request_merged() {
  const std::size_t index =
      pick_open_merge_request([](const GitlabMergeRequest& request) { return !request.draft; });
  GitlabMergeRequest& request = project().merge_requests[index];
  const GitlabUserIndex merger = pick_person(request.author);
  request.state = "merged";
  request.merged_at = at_;
  request.merged_by = merger;
  request.updated_at = at_;
  request.notes.push_back(system_note("merged", at_, merger));
  // The record needs the title, branch and iid after the events are added, so they are copied
  // first.
  const std::string title = request.title;
  const std::string branch = request.source_branch;
  const std::string target = request.target_branch;
  const int iid = request.iid;
  const std::string merge_sha = phrases::hex_string(rng_, 40);
  push_event(merger, "pushed to",
             branch_push(target, phrases::hex_string(rng_, 40), merge_sha,
                         "Merge branch '" + branch + "' into '" + target + "'"),
             at_ - 2 * one_second);
  target_event(merger, "accepted", project().merge_requests[index], at_ - one_second);
  // A non-empty from commit would make this a "pushed" action, so the action is set to "removed"
  // with zero commits afterwards.
  GitlabPush removal = branch_push(branch, phrases::hex_string(rng_, 40), "", "");
  removal.action = "removed";
  removal.commit_count = 0;
  push_event(merger, "deleted", removal, at_);
  // The merged source branch leaves the project's branch list, undoing what add_merge_request
  // added.
  std::erase(project().branches, branch);
  return {ActivityKind::gitlab_merge_request_merged, at_, subject('!', iid) + " " + title};
}

// Any open merge request can be closed, drafts included, and the closer may be its author.
ActivityRecord GitlabActivity::merge_request_closed() {
  const std::size_t index = pick_open_merge_request([](const GitlabMergeRequest&) { return true; });
  GitlabMergeRequest& request = project().merge_requests[index];
  const GitlabUserIndex by = pick_person();
  request.state = "closed";
  request.closed_at = at_;
  request.closed_by = by;
  request.updated_at = at_;
  request.notes.push_back(system_note("closed", at_, by));
  target_event(by, "closed", request, at_);
  return {ActivityKind::gitlab_merge_request_closed, at_, subject('!', request.iid)};
}

// Discussion notes go to an open issue 30% of the time and otherwise to an open merge request;
// diff notes only go to merge requests. A viewer-written note is attributed to the viewer;
// otherwise the author is anyone but the merge request's author.
ActivityRecord GitlabActivity::merge_request_note(std::string_view type, bool by_viewer) {
  const bool on_issue = type == "DiscussionNote" && rng_.chance(0.3);
  if (on_issue) {
    const std::size_t index = pick_issue("opened");
    GitlabIssue& issue = project().issues[index];
    const GitlabUserIndex author = pick_person();
    const GitlabNote& note =
        add_note(issue.notes, std::string(type), phrases::comment_body(rng_, {}), author);
    issue.updated_at = at_;
    note_event(author, NoteableKind::issue, index, note, issue.title);
    return {ActivityKind::gitlab_discussion_note, at_, subject('#', issue.iid)};
  }
  const std::size_t index = pick_open_merge_request([](const GitlabMergeRequest&) { return true; });
  GitlabMergeRequest& request = project().merge_requests[index];
  const GitlabUserIndex author = by_viewer ? gitlab_.viewer : pick_person(request.author);
  const std::string body =
      type == "DiffNote" ? phrases::diff_note_body(rng_) : phrases::comment_body(rng_, {});
  const GitlabNote& note = add_note(request.notes, std::string(type), body, author);
  request.updated_at = at_;
  note_event(author, NoteableKind::merge_request, index, note, request.title);
  // A discussion note keeps its own kind even when by_viewer is true; only diff notes are split by
  // who wrote them.
  const ActivityKind kind = type == "DiscussionNote" ? ActivityKind::gitlab_discussion_note
                            : by_viewer              ? ActivityKind::gitlab_diff_note_by_viewer
                                                     : ActivityKind::gitlab_diff_note;
  return {kind, at_, subject('!', request.iid)};
}

}  // namespace notewell::sim::detail
