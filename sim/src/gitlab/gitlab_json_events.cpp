/*
 * Builds the API JSON for notes and events from the simulated GitLab world. note finds the issue
 * or merge request a note belongs to by index to fill the noteable ids, then adds resolution
 * fields and, for diff notes on merge requests, a diff position tied to the merge-base hash. event
 * renders an event's common fields, then appends push data and an embedded note when the event
 * carries them. The embedded note goes through note, so it has the same shape as a standalone
 * note. Project, issue, merge-request, note and user indexes are used without bounds checks, so
 * callers must pass valid ones.
 */
#include "gitlab/gitlab_json.hpp"

#include <algorithm>
#include <cstdint>

#include "core/markup_escape.hpp"
#include "gitlab/gitlab_json_common.hpp"
#include "http/responses.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::gitlab_json {

// target indexes the project's issues when kind is issue and its merge requests otherwise;
// noteable_id and noteable_iid are read from that item.
Json note(const Context& context, std::size_t project, NoteableKind kind, std::size_t target,
          const GitlabNote& value) {
  const GitlabProject& p = project_of(context, project);
  const bool on_issue = kind == NoteableKind::issue;
  const std::int64_t noteable_id = on_issue ? p.issues[target].id : p.merge_requests[target].id;
  const int noteable_iid = on_issue ? p.issues[target].iid : p.merge_requests[target].iid;
  // Only these two types count as resolvable. A note with an empty type gets "type": null and is
  // not resolvable. updated_at below repeats created_at.
  const bool resolvable = value.type == "DiffNote" || value.type == "DiscussionNote";
  Json json{{"id", value.id},
            {"type", value.type.empty() ? Json(nullptr) : Json(value.type)},
            {"body", value.body},
            {"attachment", nullptr},
            {"author", user_basic(context, value.author)},
            {"created_at", iso8601_millis(value.created_at)},
            {"updated_at", iso8601_millis(value.created_at)},
            {"system", value.system},
            {"noteable_id", noteable_id},
            {"noteable_type", on_issue ? "Issue" : "MergeRequest"},
            {"project_id", p.id},
            {"resolvable", resolvable},
            {"confidential", false},
            {"internal", false},
            {"imported", false},
            {"imported_from", "none"},
            {"noteable_iid", noteable_iid},
            {"commands_changes", Json::object()}};
  // Resolvable notes always report themselves unresolved, with no resolver or time.
  if (resolvable) {
    json["resolved"] = false;
    json["resolved_by"] = nullptr;
    json["resolved_at"] = nullptr;
  }
  // A position is added only for a DiffNote on a merge request. base_sha and start_sha both come
  // from merge_base_sha, so they equal the diff_refs that merge_request emits in its single shape.
  // The path is fixed, and new_line comes from the note id: id 1234 gives 1234 % 300 = 34, plus 1
  // = 35.
  if (value.type == "DiffNote" && !on_issue) {
    const GitlabMergeRequest& request = p.merge_requests[target];
    const std::string base = merge_base_sha(p, request);
    json["position"] = Json{{"base_sha", base},
                            {"start_sha", base},
                            {"head_sha", request.sha},
                            {"old_path", "src/handler.go"},
                            {"new_path", "src/handler.go"},
                            {"position_type", "text"},
                            {"old_line", nullptr},
                            {"new_line", static_cast<int>(value.id % 300) + 1}};
  }
  return json;
}

// value.author is a user index. It is emitted three ways: as author_id, as the basic user object,
// and as author_username appended at the end.
Json event(const Context& context, std::size_t project, const GitlabEvent& value) {
  const GitlabUser& author = context.gitlab.users[value.author];
  // Absent optional targets and empty target strings become JSON null rather than 0 or "".
  Json json{{"id", value.id},
            {"project_id", project_of(context, project).id},
            {"action_name", value.action_name},
            {"target_id", value.target_id ? Json(*value.target_id) : Json(nullptr)},
            {"target_iid", value.target_iid ? Json(*value.target_iid) : Json(nullptr)},
            {"target_type", value.target_type.empty() ? Json(nullptr) : Json(value.target_type)},
            {"author_id", author.id},
            {"target_title", value.target_title.empty() ? Json(nullptr) : Json(value.target_title)},
            {"created_at", iso8601_millis(value.created_at)},
            {"author", user_basic(context, value.author)},
            {"imported", false},
            {"imported_from", "none"}};
  // push_data appears only when the event has a push. Empty commit strings become null, and
  // ref_count is always null.
  if (value.push) {
    const GitlabPush& push = *value.push;
    json["push_data"] =
        Json{{"commit_count", push.commit_count},
             {"action", push.action},
             {"ref_type", push.ref_type},
             {"commit_from", push.commit_from.empty() ? Json(nullptr) : Json(push.commit_from)},
             {"commit_to", push.commit_to.empty() ? Json(nullptr) : Json(push.commit_to)},
             {"ref", push.ref},
             {"commit_title", push.commit_title.empty() ? Json(nullptr) : Json(push.commit_title)},
             {"ref_count", nullptr}};
  }
  // The embedded note is located through the reference's kind, target index and note index within
  // that item's notes, then rendered with the same arguments a notes listing would use.
  if (value.note) {
    const GitlabProject& p = project_of(context, project);
    const GitlabNoteRef& ref = *value.note;
    const auto& notes = ref.kind == NoteableKind::issue ? p.issues[ref.target].notes
                                                        : p.merge_requests[ref.target].notes;
    json["note"] = note(context, project, ref.kind, ref.target, notes[ref.note]);
  }
  // Because Json is ordered_json, this key is assigned after push_data and note and therefore
  // comes last in the output.
  json["author_username"] = author.username;
  return json;
}

}  // namespace notewell::sim::gitlab_json
