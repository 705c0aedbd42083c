/*
 * GitlabActivity produces one GitLab activity at the time at_ on a project chosen at random,
 * writing into the world's shared GitLab state and drawing from its shared Prng. This file holds
 * the dispatcher and the helpers the handlers share: creating issues and merge requests with
 * labels, assignees, reviewers and system notes; adding notes; appending events to the current
 * project; and building push payloads. The picking helpers create a new issue or merge request
 * when none matches, so handlers can go on without checking for an empty list. run_gitlab_activity
 * builds a fresh object per call, so nothing but the world outlives one activity.
 */
#include "world/gitlab_activity.hpp"

#include <algorithm>
#include <array>
#include <functional>

#include "notewell_sim/demo_account.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {
namespace {

// A label name that no project defines; the app shows it in its fallback colour.
constexpr std::string_view undefined_label = "legacy";

}  // namespace

// The project is chosen before dispatch, and every handler then works on project(); kinds with no
// case here return a record with an empty subject and change nothing.
ActivityRecord GitlabActivity::run(ActivityKind kind) {
  project_ = rng_.below(gitlab_.projects.size());
  switch (kind) {
    case ActivityKind::gitlab_issue_opened:
      return issue_opened();
    case ActivityKind::gitlab_issue_closed:
      return issue_state("closed");
    case ActivityKind::gitlab_issue_reopened:
      return issue_state("reopened");
    case ActivityKind::gitlab_issue_note:
      return issue_note();
    case ActivityKind::gitlab_merge_request_opened:
      return merge_request_opened(false);
    case ActivityKind::gitlab_merge_request_draft_opened:
      return merge_request_opened(true);
    case ActivityKind::gitlab_merge_request_approved:
      return merge_request_approved();
    case ActivityKind::gitlab_merge_request_merged:
      return merge_request_merged();
    case ActivityKind::gitlab_merge_request_closed:
      return merge_request_closed();
    case ActivityKind::gitlab_diff_note:
      return merge_request_note("DiffNote", false);
    case ActivityKind::gitlab_diff_note_by_viewer:
      return merge_request_note("DiffNote", true);
    case ActivityKind::gitlab_discussion_note:
      return merge_request_note("DiscussionNote", false);
    case ActivityKind::gitlab_push_to_merge_request:
      return push_to_merge_request();
    case ActivityKind::gitlab_push_new_branch:
      return push_new_branch();
    case ActivityKind::gitlab_push_to_default_branch:
      return push_to_default_branch();
    case ActivityKind::gitlab_tag_push:
      return tag_push();
    case ActivityKind::gitlab_member_joined:
      return member_joined();
    case ActivityKind::gitlab_milestone_opened:
      return milestone_opened();
    default:
      break;
  }
  return {kind, at_, {}};
}

// Returns the index of the new issue in the project's list, not its iid. The viewer is assigned
// 35% of the time, another person 32.5% (half of the remaining 65%), and nobody otherwise; each
// assignee gets a system note one second after creation.
std::size_t GitlabActivity::add_issue(GitlabUserIndex author, TimeMs created) {
  GitlabProject& p = project();
  GitlabIssue issue;
  issue.id = world_.ids.gitlab_issue++;
  issue.iid = p.next_issue_iid++;
  issue.title = phrases::issue_title(rng_);
  const bool mention = rng_.chance(0.15);
  issue.description = phrases::issue_body(rng_, mention ? viewer().username : std::string_view());
  issue.author = author;
  issue.created_at = created;
  issue.updated_at = created;
  add_labels(issue.labels);
  issue.upvotes = static_cast<int>(rng_.between(0, 4));
  issue.downvotes = rng_.chance(0.2) ? static_cast<int>(rng_.between(1, 3)) : 0;
  if (rng_.chance(0.35)) {
    issue.assignees.push_back(gitlab_.viewer);
  } else if (rng_.chance(0.5)) {
    issue.assignees.push_back(pick_person());
  }
  for (const GitlabUserIndex assignee : issue.assignees) {
    issue.notes.push_back(system_note("assigned to @" + gitlab_.users[assignee].username,
                                      created + one_second, author));
  }
  p.issues.push_back(std::move(issue));
  return p.issues.size() - 1;
}

// Returns the index in merge_requests. The author is also the assignee. The viewer is asked for
// review 40% of the time unless they wrote it; otherwise, including whenever the viewer is the
// author, half the time a person other than the author is asked. The source branch, named from the
// iid, is recorded in the project's branches.
std::size_t GitlabActivity::add_merge_request(GitlabUserIndex author, TimeMs created, bool draft) {
  GitlabProject& p = project();
  GitlabMergeRequest request;
  request.id = world_.ids.gitlab_merge_request++;
  request.iid = p.next_merge_request_iid++;
  request.title = (draft ? "Draft: " : "") + phrases::pull_title(rng_);
  request.description = phrases::pull_body(rng_);
  request.draft = draft;
  request.author = author;
  request.assignees.push_back(author);
  request.source_branch = phrases::branch_name(rng_, request.iid);
  request.target_branch = p.default_branch;
  request.sha = phrases::hex_string(rng_, 40);
  request.created_at = created;
  request.updated_at = created;
  add_labels(request.labels);
  request.upvotes = static_cast<int>(rng_.between(0, 3));
  if (author != gitlab_.viewer && rng_.chance(0.4)) {
    request.reviewers.push_back(gitlab_.viewer);
  } else if (rng_.chance(0.5)) {
    request.reviewers.push_back(pick_person(author));
  }
  for (const GitlabUserIndex reviewer : request.reviewers) {
    request.notes.push_back(
        system_note("requested review from @" + gitlab_.users[reviewer].username,
                    created + one_second, author));
  }
  p.branches.push_back(request.source_branch);
  p.merge_requests.push_back(std::move(request));
  return p.merge_requests.size() - 1;
}

// Builds the project's full path followed by the sign and the iid, such as "#" and 12 for an
// issue.
std::string GitlabActivity::subject(char sign, int iid) {
  return project_full_path(gitlab_, project()) + sign + std::to_string(iid);
}

// Comparing with an empty optional never matches, so with no exception every person stays a
// candidate.
GitlabUserIndex GitlabActivity::pick_person(std::optional<GitlabUserIndex> except) {
  std::vector<GitlabUserIndex> candidates;
  for (const GitlabUserIndex person : gitlab_.people) {
    if (person != except) candidates.push_back(person);
  }
  return rng_.pick(candidates);
}

// Appends to the given list: a defined label 70% of the time, another 30%, and the undefined one
// 10%. The two draws can name the same label, so sorting and unique remove repeats and leave the
// list sorted.
void GitlabActivity::add_labels(std::vector<std::string>& labels) {
  const auto& defined = project().labels;
  if (rng_.chance(0.7)) labels.push_back(defined[rng_.below(defined.size())].name);
  if (rng_.chance(0.3)) labels.push_back(defined[rng_.below(defined.size())].name);
  if (rng_.chance(0.1)) labels.emplace_back(undefined_label);
  std::ranges::sort(labels);
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
}

GitlabNote GitlabActivity::system_note(std::string body, TimeMs created, GitlabUserIndex author) {
  GitlabNote note;
  note.id = world_.ids.gitlab_note++;
  note.body = std::move(body);
  note.author = author;
  note.created_at = created;
  note.system = true;
  return note;
}

// The returned reference points at events.back() and is only good until the next event is pushed,
// so callers fill in its fields at once. Events can be back-dated, which is why last_activity_at
// only moves forward.
GitlabEvent& GitlabActivity::add_event(GitlabUserIndex author, std::string_view action, TimeMs at) {
  GitlabEvent event;
  event.id = world_.ids.gitlab_event++;
  event.author = author;
  event.action_name = action;
  event.created_at = at;
  project().events.push_back(std::move(event));
  project().last_activity_at = std::max(project().last_activity_at, at);
  return project().events.back();
}

// Issue events are always stamped at at_; the merge request overload takes its own time so a
// sequence of events can be spread out.
void GitlabActivity::target_event(GitlabUserIndex author, std::string_view action,
                                  const GitlabIssue& issue) {
  GitlabEvent& event = add_event(author, action, at_);
  event.target_type = "Issue";
  event.target_id = issue.id;
  event.target_iid = issue.iid;
  event.target_title = issue.title;
}

void GitlabActivity::target_event(GitlabUserIndex author, std::string_view action,
                                  const GitlabMergeRequest& request, TimeMs at) {
  GitlabEvent& event = add_event(author, action, at);
  event.target_type = "MergeRequest";
  event.target_id = request.id;
  event.target_iid = request.iid;
  event.target_title = request.title;
}

// The event points at the last note of the target, so it must be called straight after add_note on
// that same target. Both the target id and iid are set to the note id, and an empty note type is
// reported as "Note".
void GitlabActivity::note_event(GitlabUserIndex author, NoteableKind kind, std::size_t target,
                                const GitlabNote& note, std::string_view title) {
  GitlabEvent& event = add_event(author, "commented on", at_);
  event.target_type = note.type.empty() ? "Note" : note.type;
  event.target_id = note.id;
  event.target_iid = note.id;
  event.target_title = title;
  auto& notes = kind == NoteableKind::issue ? project().issues[target].notes
                                            : project().merge_requests[target].notes;
  event.note = GitlabNoteRef{kind, target, notes.size() - 1};
}

void GitlabActivity::push_event(GitlabUserIndex author, std::string_view action, GitlabPush push,
                                TimeMs at) {
  GitlabEvent& event = add_event(author, action, at);
  event.push = std::move(push);
}

// The returned reference lives in the given vector and is invalidated by the next push to it.
GitlabNote& GitlabActivity::add_note(std::vector<GitlabNote>& notes, std::string type,
                                     std::string body, GitlabUserIndex author) {
  GitlabNote note;
  note.id = world_.ids.gitlab_note++;
  note.type = std::move(type);
  note.body = std::move(body);
  note.author = author;
  note.created_at = at_;
  notes.push_back(std::move(note));
  return notes.back();
}

// When no issue has the wanted state, one is created three days back; if "closed" was wanted it is
// then closed a day back by its own author, so the result has the requested state.
std::size_t GitlabActivity::pick_issue(std::string_view state) {
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < project().issues.size(); ++i) {
    if (project().issues[i].state == state) candidates.push_back(i);
  }
  if (!candidates.empty()) return rng_.pick(candidates);
  const std::size_t index = add_issue(pick_person(), at_ - 3 * one_day);
  if (state == "closed") {
    GitlabIssue& issue = project().issues[index];
    issue.state = "closed";
    issue.closed_at = at_ - one_day;
    issue.closed_by = issue.author;
  }
  return index;
}

// The fallback creates a non-draft merge request two days old, which also meets the non-draft
// filters used for approval and merging.
std::size_t GitlabActivity::pick_open_merge_request(
    const std::function<bool(const GitlabMergeRequest&)>& wanted) {
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < project().merge_requests.size(); ++i) {
    const auto& request = project().merge_requests[i];
    if (request.state == "opened" && wanted(request)) candidates.push_back(i);
  }
  if (!candidates.empty()) return rng_.pick(candidates);
  return add_merge_request(pick_person(), at_ - 2 * one_day, false);
}

// An empty from commit makes this a branch creation with one commit; otherwise 1 to 3 commits are
// counted. Callers may overwrite action and commit_count afterwards.
GitlabPush GitlabActivity::branch_push(std::string ref, std::string from, std::string to,
                                       std::string title) {
  GitlabPush push;
  push.action = from.empty() ? "created" : "pushed";
  push.commit_from = std::move(from);
  push.commit_to = std::move(to);
  push.ref = std::move(ref);
  push.commit_title = std::move(title);
  push.commit_count = push.commit_from.empty() ? 1 : static_cast<int>(rng_.between(1, 3));
  return push;
}

std::string GitlabActivity::first_line(const std::string& message) {
  return message.substr(0, message.find('\n'));
}

ActivityRecord run_gitlab_activity(World& world, ActivityKind kind, TimeMs at) {
  return GitlabActivity(world, at).run(kind);
}

}  // namespace notewell::sim::detail
