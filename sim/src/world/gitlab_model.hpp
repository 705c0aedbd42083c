/*
 * Plain data model of a simulated GitLab instance, holding users, groups and projects, where each
 * project owns its labels, issues, merge requests, events, branches and member list. References
 * between records are indices into the vectors of GitlabWorld (users, groups) or of a project
 * (issues, merge requests, notes), not pointers, so the structs stay copyable and the vectors can
 * grow. Those indices stay meaningful only while entries are appended and never removed or
 * reordered. API enumerations are kept as strings, and empty strings or empty optionals stand for
 * JSON null.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "time_format.hpp"

namespace notewell::sim {

using GitlabUserIndex = std::size_t;

struct GitlabUser {
  std::int64_t id = 0;
  std::string username;
  std::string name;
  bool bot = false;
  TimeMs created_at = 0;
};

struct GitlabGroup {
  std::int64_t id = 0;
  std::string name;
  std::string path;
  // Index into GitlabWorld::groups of the parent group; nullopt marks a top-level group (seeding
  // makes group 1 a child of group 0).
  std::optional<std::size_t> parent;
  std::string description;
};

struct GitlabLabel {
  std::int64_t id = 0;
  std::string name;
  std::string color;  // "#" and six hex digits
  std::string description;
};

struct GitlabNote {
  std::int64_t id = 0;
  std::string type;  // "", "DiffNote" or "DiscussionNote"
  std::string body;
  // Index into GitlabWorld::users, not a GitLab user id.
  GitlabUserIndex author = 0;
  TimeMs created_at = 0;
  bool system = false;
};

struct GitlabIssue {
  std::int64_t id = 0;
  int iid = 0;
  std::string title;
  std::string description;
  std::string state = "opened";  // "opened" or "closed"
  GitlabUserIndex author = 0;
  // Indices into GitlabWorld::users, like author.
  std::vector<GitlabUserIndex> assignees;
  std::vector<std::string> labels;
  TimeMs created_at = 0;
  TimeMs updated_at = 0;
  std::optional<TimeMs> closed_at;
  std::optional<GitlabUserIndex> closed_by;
  int upvotes = 0;
  int downvotes = 0;
  std::vector<GitlabNote> notes;  // oldest first
};

struct GitlabMergeRequest {
  std::int64_t id = 0;
  // Project-scoped number, separate from the global id; activity subjects show it after '!'.
  int iid = 0;
  std::string title;
  std::string description;
  std::string state = "opened";  // "opened", "closed" or "merged"
  bool draft = false;
  GitlabUserIndex author = 0;
  std::vector<GitlabUserIndex> assignees;
  std::vector<GitlabUserIndex> reviewers;
  std::vector<std::string> labels;
  std::string source_branch;
  std::string target_branch = "main";
  // Head commit of the source branch; push_to_merge_request replaces it with 40 random hex digits
  // and reports the old value as the push's commit_from.
  std::string sha;
  TimeMs created_at = 0;
  TimeMs updated_at = 0;
  std::optional<TimeMs> merged_at;
  std::optional<GitlabUserIndex> merged_by;
  std::optional<TimeMs> closed_at;
  std::optional<GitlabUserIndex> closed_by;
  int upvotes = 0;
  int downvotes = 0;
  std::vector<GitlabNote> notes;
};

struct GitlabPush {
  // Payload of a push event; branch and tag pushes both use it, and ref_type tells them apart.
  int commit_count = 1;
  std::string action = "pushed";  // "pushed", "created", "removed"
  std::string ref_type = "branch";
  std::string commit_from;  // empty: null
  std::string commit_to;
  std::string ref;
  std::string commit_title;
};

enum class NoteableKind { issue, merge_request };

struct GitlabNoteRef {
  NoteableKind kind = NoteableKind::issue;
  std::size_t target = 0;  // index into the project's issues or merge requests
  std::size_t note = 0;    // index into that target's notes
};

struct GitlabEvent {
  std::int64_t id = 0;
  GitlabUserIndex author = 0;
  std::string action_name;
  TimeMs created_at = 0;
  std::string target_type;  // empty: null
  std::optional<std::int64_t> target_id;
  std::optional<std::int64_t> target_iid;
  std::string target_title;
  // At most one of push or note is expected per event; both stay empty for plain events such as
  // "joined".
  std::optional<GitlabPush> push;
  std::optional<GitlabNoteRef> note;
};

struct GitlabProject {
  std::int64_t id = 0;
  std::string name;
  std::string path;
  // Index into GitlabWorld::groups.
  std::size_t group = 0;
  std::string visibility = "public";
  std::string description;
  std::string default_branch = "main";
  TimeMs created_at = 0;
  TimeMs last_activity_at = 0;
  // Counters for the next iid to hand out, both starting at 1 per project.
  int next_issue_iid = 1;
  int next_merge_request_iid = 1;
  int stars = 0;
  std::vector<GitlabLabel> labels;
  std::vector<GitlabIssue> issues;
  std::vector<GitlabMergeRequest> merge_requests;
  std::vector<GitlabEvent> events;  // oldest first
  std::vector<std::string> branches;
  // Indices into GitlabWorld::users; seeding copies people and then appends the viewer.
  std::vector<GitlabUserIndex> members;
};

struct GitlabWorld {
  std::vector<GitlabUser> users;
  // Index into users of the demo account; seeding pushes it first, so it is 0.
  GitlabUserIndex viewer = 0;
  // Indices of the simulated users other than the viewer, in the shuffled order chosen at seeding.
  std::vector<GitlabUserIndex> people;
  std::vector<GitlabGroup> groups;
  std::vector<GitlabProject> projects;
};

}  // namespace notewell::sim
