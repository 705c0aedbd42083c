/*
 * Renders issues and merge requests as API v4 JSON. Private helpers turn optional times and users
 * into null, count non-system notes, and build the references and zero time stats that both shapes
 * share. issue emits a single fixed shape whose _links hang off the issue's API URL. merge_request
 * builds the list shape and returns it unless the caller asks for a single request. For a single
 * request it appends detail fields, two of which appear only when requested. Fields the world does
 * not model are given constant zeros, falses or nulls.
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
namespace {

// An empty optional becomes null; otherwise the time is formatted as ISO 8601 with milliseconds.
Json time_or_null(const std::optional<TimeMs>& time) {
  return time ? Json(iso8601_millis(*time)) : Json(nullptr);
}

// An absent user becomes null; otherwise it is rendered in its basic user shape.
Json user_or_null(const Context& context, const std::optional<GitlabUserIndex>& user) {
  return user ? user_basic(context, *user) : Json(nullptr);
}

// Only notes with system false are counted: three notes, one of them a system note, give 2.
int user_notes(const std::vector<GitlabNote>& notes) {
  int count = 0;
  for (const auto& note : notes) count += note.system ? 0 : 1;
  return count;
}

// sign is '#' for issues and '!' for merge requests, so iid 12 gives "#12". short and relative are
// identical, and full appends that text directly to the project's full path with no separator
// added here.
Json references(const Context& context, std::size_t project, char sign, int iid) {
  const std::string short_ref = sign + std::to_string(iid);
  return Json{
      {"short", short_ref},
      {"relative", short_ref},
      {"full", project_full_path(context.gitlab, project_of(context, project)) + short_ref}};
}

// Every issue and merge request reports no estimate and no time spent.
Json time_stats() {
  return Json{{"time_estimate", 0},
              {"total_time_spent", 0},
              {"human_time_estimate", nullptr},
              {"human_total_time_spent", nullptr}};
}

}  // namespace

// api is this issue's API URL and the base of every _links entry. "assignee" is the first
// assignee, or null when there are none.
Json issue(const Context& context, std::size_t project, const GitlabIssue& value) {
  const std::string api = api_project(context, project) + "/issues/" + std::to_string(value.iid);
  return Json{
      {"id", value.id},
      {"iid", value.iid},
      {"project_id", project_of(context, project).id},
      {"title", value.title},
      {"description", value.description},
      {"state", value.state},
      {"created_at", iso8601_millis(value.created_at)},
      {"updated_at", iso8601_millis(value.updated_at)},
      {"closed_at", time_or_null(value.closed_at)},
      {"closed_by", user_or_null(context, value.closed_by)},
      {"labels", value.labels},
      {"milestone", nullptr},
      {"assignees", users(context, value.assignees)},
      {"author", user_basic(context, value.author)},
      {"type", "ISSUE"},
      {"assignee",
       value.assignees.empty() ? Json(nullptr) : user_basic(context, value.assignees.front())},
      {"user_notes_count", user_notes(value.notes)},
      {"merge_requests_count", 0},
      {"upvotes", value.upvotes},
      {"downvotes", value.downvotes},
      {"due_date", nullptr},
      {"confidential", false},
      {"discussion_locked", nullptr},
      {"issue_type", "issue"},
      {"web_url", project_web_url(context, project) + "/-/issues/" + std::to_string(value.iid)},
      {"time_stats", time_stats()},
      {"task_completion_status", Json{{"count", 0}, {"completed_count", 0}}},
      {"blocking_issues_count", 0},
      {"has_tasks", false},
      {"_links", Json{{"self", api},
                      {"notes", api + "/notes"},
                      {"award_emoji", api + "/award_emoji"},
                      {"project", api_project(context, project)},
                      {"closed_as_duplicate_of", nullptr}}},
      {"references", references(context, project, '#', value.iid)},
      {"severity", "UNKNOWN"},
      {"subscribed", true},
      {"moved_to_id", nullptr},
      {"service_desk_reply_to", nullptr},
  };
}

// The same project index feeds project_id, source_project_id and target_project_id, so a merge
// request never crosses projects.
Json merge_request(const Context& context, std::size_t project, const GitlabMergeRequest& value,
                   const MergeRequestShape& shape) {
  const GitlabProject& p = project_of(context, project);
  // The checks run in order: any state other than "opened" yields "not_open", even for a draft; an
  // opened draft yields "draft_status"; every other opened request is "mergeable".
  std::string detailed_status = "mergeable";
  if (value.state != "opened") {
    detailed_status = "not_open";
  } else if (value.draft) {
    detailed_status = "draft_status";
  }
  // merged_by fills both merged_by and merge_user. merge_commit_sha repeats sha only when the
  // state is "merged". merge_status is "can_be_merged" only while opened. prepared_at is one
  // second after creation, and work_in_progress mirrors draft.
  Json json{
      {"id", value.id},
      {"iid", value.iid},
      {"project_id", p.id},
      {"title", value.title},
      {"description", value.description},
      {"state", value.state},
      {"created_at", iso8601_millis(value.created_at)},
      {"updated_at", iso8601_millis(value.updated_at)},
      {"merged_by", user_or_null(context, value.merged_by)},
      {"merge_user", user_or_null(context, value.merged_by)},
      {"merged_at", time_or_null(value.merged_at)},
      {"closed_by", user_or_null(context, value.closed_by)},
      {"closed_at", time_or_null(value.closed_at)},
      {"target_branch", value.target_branch},
      {"source_branch", value.source_branch},
      {"user_notes_count", user_notes(value.notes)},
      {"upvotes", value.upvotes},
      {"downvotes", value.downvotes},
      {"author", user_basic(context, value.author)},
      {"assignees", users(context, value.assignees)},
      {"assignee",
       value.assignees.empty() ? Json(nullptr) : user_basic(context, value.assignees.front())},
      {"reviewers", users(context, value.reviewers)},
      {"source_project_id", p.id},
      {"target_project_id", p.id},
      {"labels", value.labels},
      {"draft", value.draft},
      {"imported", false},
      {"imported_from", "none"},
      {"work_in_progress", value.draft},
      {"milestone", nullptr},
      {"merge_when_pipeline_succeeds", false},
      {"merge_status", value.state == "opened" ? "can_be_merged" : "unchecked"},
      {"detailed_merge_status", detailed_status},
      {"sha", value.sha},
      {"merge_commit_sha", value.state == "merged" ? Json(value.sha) : Json(nullptr)},
      {"squash_commit_sha", nullptr},
      {"discussion_locked", nullptr},
      {"should_remove_source_branch", nullptr},
      {"force_remove_source_branch", true},
      {"prepared_at", iso8601_millis(value.created_at + one_second)},
      {"reference", "!" + std::to_string(value.iid)},
      {"references", references(context, project, '!', value.iid)},
      {"web_url",
       project_web_url(context, project) + "/-/merge_requests/" + std::to_string(value.iid)},
      {"time_stats", time_stats()},
      {"squash", false},
      {"squash_on_merge", false},
      {"task_completion_status", Json{{"count", 0}, {"completed_count", 0}}},
      {"has_conflicts", false},
      {"blocking_discussions_resolved", true},
      {"approvals_before_merge", nullptr},
  };
  // List endpoints stop here; every field below exists only in the single-request shape.
  if (!shape.single) return json;
  const bool open = value.state == "opened";
  json["subscribed"] = true;
  // changes_count is the string "3", not a number, for every request.
  json["changes_count"] = "3";
  // Emitted only when requested. For an opened request it is iid % 4, so iid 7 gives 3 and the
  // range is 0 to 3; otherwise it is 0.
  if (shape.diverged_commits_count) json["diverged_commits_count"] = open ? value.iid % 4 : 0;
  json["latest_build_started_at"] = nullptr;
  json["latest_build_finished_at"] = nullptr;
  json["first_deployed_to_production_at"] = nullptr;
  json["pipeline"] = nullptr;
  json["head_pipeline"] = nullptr;
  // base_sha and start_sha share the merge-base hash, the same value note puts in DiffNote
  // positions, so diff positions and diff_refs agree.
  const std::string base = merge_base_sha(p, value);
  json["diff_refs"] = Json{{"base_sha", base}, {"head_sha", value.sha}, {"start_sha", base}};
  // Emitted only when requested, and then always false.
  if (shape.rebase_in_progress) json["rebase_in_progress"] = false;
  json["merge_error"] = nullptr;
  json["first_contribution"] = false;
  // The viewer is always reported as able to merge.
  json["user"] = Json{{"can_merge", true}};
  return json;
}

}  // namespace notewell::sim::gitlab_json
