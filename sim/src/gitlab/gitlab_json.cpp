/*
 * Builds JSON objects shaped like GitLab REST v4 responses from the simulated world's GitLab data.
 * Each public builder takes a Context, which supplies context.gitlab and the URL helpers in
 * context.urls, together with indices into context.gitlab's projects or users. It reads the stored
 * record and fills fields the world does not model with fixed values. Shared helpers in the
 * anonymous namespace keep user, URL and reference formatting identical across builders. event
 * nests a note built by note. merge_request and note both call merge_base_sha, so a merge
 * request's diff_refs and its DiffNote positions carry the same base sha. Indices are used without
 * checks of their own, so callers must pass valid ones.
 */
#include "gitlab/gitlab_json.hpp"

#include <algorithm>
#include <cstdint>

#include "core/markup_escape.hpp"
#include "http/responses.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::gitlab_json {
namespace {

// Absent times and users become JSON null rather than being left out.
Json time_or_null(const std::optional<TimeMs>& time) {
  return time ? Json(iso8601_millis(*time)) : Json(nullptr);
}

Json user_or_null(const Context& context, const std::optional<GitlabUserIndex>& user) {
  return user ? user_basic(context, *user) : Json(nullptr);
}

Json users(const Context& context, const std::vector<GitlabUserIndex>& list) {
  Json array = Json::array();
  for (const GitlabUserIndex user : list) array.push_back(user_basic(context, user));
  return array;
}

const GitlabProject& project_of(const Context& context, std::size_t project) {
  return context.gitlab.projects[project];
}

// The API URL uses the project's stored id, not its index: the project at index 0 with id 42 gives
// /api/v4/projects/42.
std::string api_project(const Context& context, std::size_t project) {
  return context.urls.gitlab("/api/v4/projects/" + std::to_string(project_of(context, project).id));
}

// System notes are not counted, so user_notes_count covers only notes that users wrote.
int user_notes(const std::vector<GitlabNote>& notes) {
  int count = 0;
  for (const auto& note : notes) count += note.system ? 0 : 1;
  return count;
}

// sign is '#' for issues and '!' for merge requests. Issue 7 gives short and relative "#7", and
// full is the project's full path followed by "#7".
Json references(const Context& context, std::size_t project, char sign, int iid) {
  const std::string short_ref = sign + std::to_string(iid);
  return Json{
      {"short", short_ref},
      {"relative", short_ref},
      {"full", project_full_path(context.gitlab, project_of(context, project)) + short_ref}};
}

// No time is tracked, so estimates and spent time are always zero and the human-readable forms are
// null.
Json time_stats() {
  return Json{{"time_estimate", 0},
              {"total_time_spent", 0},
              {"human_time_estimate", nullptr},
              {"human_total_time_spent", nullptr}};
}

// Where container images of a project are named: the instance's host, as GitLab's registry.
std::string registry_host(const Context& context) {
  const std::string& base = context.urls.base;
  const std::size_t scheme = base.find("//");
  return scheme == std::string::npos ? base : base.substr(scheme + 2);
}

// The first ten characters of the ISO time, which are its date part.
std::string date_only(TimeMs time) { return iso8601_seconds(time).substr(0, 10); }

// Where a merge request's source branch left its target: derived from the request, so that
// the world's random sequence stays as it is.
std::string merge_base_sha(const GitlabProject& project, const GitlabMergeRequest& request) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  // Both 64-bit values are fed one byte at a time, low byte first: the project id, then the iid.
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the project id and iid
  for (const std::int64_t part : {project.id, static_cast<std::int64_t>(request.iid)}) {
    for (int byte = 0; byte < 8; ++byte) {
      hash = (hash ^ ((static_cast<std::uint64_t>(part) >> (byte * 8)) & 0xff)) * 1099511628211ull;
    }
  }
  std::string sha;
  // Each of the 40 characters mixes in its position, then takes four of the top bits of the hash
  // as one hex digit. The same project and iid always give the same sha.
  while (sha.size() < 40) {
    hash = (hash ^ sha.size()) * 1099511628211ull;
    sha.push_back(hex_digits[(hash >> 59) & 0xf]);
  }
  return sha;
}

}  // namespace

std::string project_web_url(const Context& context, std::size_t project) {
  return context.urls.gitlab("/" + project_full_path(context.gitlab, project_of(context, project)));
}

// Every user is reported as active and unlocked. The web URL is the instance root followed by the
// username.
Json user_basic(const Context& context, GitlabUserIndex index) {
  const GitlabUser& user = context.gitlab.users[index];
  return Json{{"id", user.id},
              {"username", user.username},
              {"name", user.name},
              {"state", "active"},
              {"locked", false},
              {"avatar_url", context.urls.gitlab_avatar(user.id)},
              {"web_url", context.urls.gitlab("/" + user.username)}};
}

// Extends user_basic with profile fields. Most profile fields are fixed empty strings or nulls,
// and the rest derive from the stored user. A user with id 50 shows 50 % 23 = 4 followers and 50 %
// 11 = 6 following. Sign-in and activity dates are offsets from created_at: 700 days for the last
// sign-in, 790 days for the current sign-in and the last activity. Both email fields are built
// from the username.
Json current_user(const Context& context, GitlabUserIndex index) {
  const GitlabUser& user = context.gitlab.users[index];
  Json json = user_basic(context, index);
  json["created_at"] = iso8601_millis(user.created_at);
  json["bio"] = "";
  json["location"] = "";
  json["public_email"] = nullptr;
  json["skype"] = "";
  json["linkedin"] = "";
  json["twitter"] = "";
  json["discord"] = "";
  json["website_url"] = "";
  json["organization"] = "";
  json["job_title"] = "";
  json["pronouns"] = nullptr;
  json["bot"] = user.bot;
  json["work_information"] = nullptr;
  json["followers"] = static_cast<int>(user.id % 23);
  json["following"] = static_cast<int>(user.id % 11);
  json["is_followed"] = false;  // one does not follow oneself
  json["local_time"] = nullptr;
  json["last_sign_in_at"] = iso8601_millis(user.created_at + 700 * one_day);
  json["confirmed_at"] = iso8601_millis(user.created_at + one_hour);
  json["last_activity_on"] = date_only(user.created_at + 790 * one_day);
  json["email"] = user.username + "@users.noreply.sim";
  json["theme_id"] = 1;
  json["color_scheme_id"] = 1;
  json["projects_limit"] = 100000;
  json["current_sign_in_at"] = iso8601_millis(user.created_at + 790 * one_day);
  json["identities"] = Json::array();
  json["can_create_group"] = true;
  json["can_create_project"] = true;
  json["two_factor_enabled"] = true;
  json["external"] = false;
  json["private_profile"] = false;
  json["commit_email"] = user.username + "@users.noreply.sim";
  return json;
}

Json project(const Context& context, std::size_t index) {
  const GitlabProject& value = project_of(context, index);
  const GitlabGroup& group = context.gitlab.groups[value.group];
  const std::string full_path = project_full_path(context.gitlab, value);
  const std::string group_path = group_full_path(context.gitlab, value.group);
  const std::string web = project_web_url(context, index);
  const std::string api = api_project(context, index);
  std::string name_with_namespace;
  // Walks up the parent chain, putting each group's name in front. A project "api" in group
  // "Inner" whose parent is "Outer" gives "Outer / Inner / api". The walk stops after 20 levels
  // even if parents continue.
  std::optional<std::size_t> chain = value.group;
  for (int depth = 0; chain && depth < 20; ++depth) {
    name_with_namespace = context.gitlab.groups[*chain].name + " / " + name_with_namespace;
    chain = context.gitlab.groups[*chain].parent;
  }
  name_with_namespace += value.name;
  int open_issues = 0;
  // Only issues in state "opened" count toward open_issues_count.
  for (const auto& issue : value.issues) open_issues += issue.state == "opened" ? 1 : 0;
  Json json{
      {"id", value.id},
      {"description", value.description},
      {"name", value.name},
      {"name_with_namespace", name_with_namespace},
      {"path", value.path},
      {"path_with_namespace", full_path},
      {"created_at", iso8601_millis(value.created_at)},
      {"default_branch", value.default_branch},
      {"tag_list", Json::array()},
      {"topics", Json::array()},
      {"ssh_url_to_repo", "git@sim:" + full_path + ".git"},
      {"http_url_to_repo", web + ".git"},
      {"web_url", web},
      {"readme_url", web + "/-/blob/" + value.default_branch + "/README.md"},
      {"forks_count", 0},
      {"avatar_url", nullptr},
      {"star_count", value.stars},
      {"last_activity_at", iso8601_millis(value.last_activity_at)},
      {"namespace", Json{{"id", group.id},
                         {"name", group.name},
                         {"path", group.path},
                         {"kind", "group"},
                         {"full_path", group_path},
                         {"parent_id", group.parent ? Json(context.gitlab.groups[*group.parent].id)
                                                    : Json(nullptr)},
                         {"avatar_url", nullptr},
                         {"web_url", context.urls.gitlab("/groups/" + group_path)}}},
      {"container_registry_image_prefix", registry_host(context) + "/" + full_path},
      {"_links", Json{{"self", api},
                      {"issues", api + "/issues"},
                      {"merge_requests", api + "/merge_requests"},
                      {"repo_branches", api + "/repository/branches"},
                      {"labels", api + "/labels"},
                      {"events", api + "/events"},
                      {"members", api + "/members"},
                      {"cluster_agents", api + "/cluster_agents"}}},
      {"packages_enabled", true},
      {"empty_repo", false},
      {"archived", false},
      {"visibility", value.visibility},
      {"resolve_outdated_diff_discussions", false},
      {"container_expiration_policy",
       Json{{"cadence", "1d"},
            {"enabled", false},
            {"keep_n", 10},
            {"older_than", "90d"},
            {"name_regex", ".*"},
            {"name_regex_delete", ".*"},
            {"name_regex_keep", nullptr},
            {"next_run_at", iso8601_millis(value.created_at + one_day)}}},
      {"repository_object_format", "sha1"},
      {"issues_enabled", true},
      {"merge_requests_enabled", true},
      {"wiki_enabled", false},
      {"jobs_enabled", true},
      {"snippets_enabled", false},
      {"container_registry_enabled", true},
      {"service_desk_enabled", false},
      {"service_desk_address", nullptr},
      {"can_create_merge_request_in", true},
  };
  // The features' access levels, in GitLab's order; wiki and snippets are switched off.
  for (const char* feature :
       {"issues", "repository", "merge_requests", "forking", "wiki", "builds", "snippets", "pages",
        "analytics", "container_registry", "security_and_compliance", "releases", "environments",
        "feature_flags", "infrastructure", "monitor", "model_experiments", "model_registry"}) {
    // Sets one "<feature>_access_level" key per listed feature. Only wiki and snippets are
    // "disabled", matching wiki_enabled and snippets_enabled being false above.
    const std::string name = feature;
    json[name + "_access_level"] = name == "wiki" || name == "snippets" ? "disabled" : "enabled";
  }
  json["emails_disabled"] = false;
  json["emails_enabled"] = true;
  json["shared_runners_enabled"] = true;
  json["lfs_enabled"] = true;
  // The creator is taken to be the first member, so a project must have at least one member.
  json["creator_id"] = context.gitlab.users[value.members.front()].id;
  json["import_status"] = "none";
  json["open_issues_count"] = open_issues;
  // The description is markup-escaped and wrapped in one paragraph. An empty description stays an
  // empty string rather than an empty paragraph.
  json["description_html"] = value.description.empty()
                                 ? ""
                                 : "<p dir=\"auto\">" + escape_markup(value.description) + "</p>";
  json["updated_at"] = iso8601_millis(value.last_activity_at);
  json["ci_config_path"] = "";
  json["public_jobs"] = true;
  json["shared_with_groups"] = Json::array();
  json["only_allow_merge_if_pipeline_succeeds"] = false;
  json["allow_merge_on_skipped_pipeline"] = false;
  json["request_access_enabled"] = true;
  json["only_allow_merge_if_all_discussions_are_resolved"] = false;
  json["remove_source_branch_after_merge"] = true;
  json["printing_merge_request_link_enabled"] = true;
  json["merge_method"] = "merge";
  json["squash_option"] = "default_off";
  json["enforce_auth_checks_on_uploads"] = true;
  json["suggestion_commit_message"] = nullptr;
  json["merge_commit_template"] = nullptr;
  json["squash_commit_template"] = nullptr;
  json["issue_branch_template"] = nullptr;
  json["warn_about_potentially_unwanted_characters"] = true;
  json["autoclose_referenced_issues"] = true;
  json["marked_for_deletion_at"] = nullptr;
  json["marked_for_deletion_on"] = nullptr;
  json["requirements_enabled"] = false;
  json["requirements_access_level"] = "enabled";
  json["security_and_compliance_enabled"] = true;
  json["compliance_frameworks"] = Json::array();
  // The viewer works in these projects through the group, as a developer: GitLab leaves out
  // the settings only maintainers read (runner token, CI/CD and import settings).
  json["permissions"] =
      Json{{"project_access", nullptr},
           {"group_access", Json{{"access_level", 30}, {"notification_level", 3}}}};
  return json;
}

Json label(const Context& context, std::size_t project, const GitlabLabel& value,
           bool with_counts) {
  // description becomes null when empty, while description_html carries the raw text, including
  // when it is empty.
  Json json{{"id", value.id},
            {"name", value.name},
            {"description", value.description.empty() ? Json(nullptr) : Json(value.description)},
            {"description_html", value.description},
            {"text_color", "#FFFFFF"},
            {"color", value.color}};
  // Counts come from scanning the project's issues and merge requests for the label's name. Any
  // issue state other than "opened" counts as closed, and only opened merge requests are counted.
  if (with_counts) {
    const GitlabProject& p = project_of(context, project);
    int open_issues = 0, closed_issues = 0, open_requests = 0;
    for (const auto& issue : p.issues) {
      if (std::ranges::find(issue.labels, value.name) != issue.labels.end()) {
        (issue.state == "opened" ? open_issues : closed_issues) += 1;
      }
    }
    for (const auto& request : p.merge_requests) {
      if (request.state == "opened" &&
          std::ranges::find(request.labels, value.name) != request.labels.end()) {
        open_requests += 1;
      }
    }
    json["open_issues_count"] = open_issues;
    json["closed_issues_count"] = closed_issues;
    json["open_merge_requests_count"] = open_requests;
  }
  json["subscribed"] = false;
  json["priority"] = nullptr;
  json["is_project_label"] = true;
  return json;
}

Json issue(const Context& context, std::size_t project, const GitlabIssue& value) {
  const std::string api = api_project(context, project) + "/issues/" + std::to_string(value.iid);
  // assignee repeats the first of assignees, or null if there are none. Merge requests, milestones
  // and tasks are always reported as zero or null.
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

Json merge_request(const Context& context, std::size_t project, const GitlabMergeRequest& value,
                   const MergeRequestShape& shape) {
  const GitlabProject& p = project_of(context, project);
  // A request whose state is not "opened" is "not_open". An open draft is "draft_status". Any
  // other open request is "mergeable".
  std::string detailed_status = "mergeable";
  if (value.state != "opened") {
    detailed_status = "not_open";
  } else if (value.draft) {
    detailed_status = "draft_status";
  }
  // merge_by and merge_user both come from merged_by. merge_commit_sha repeats the head sha only
  // when the state is "merged".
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
  // List entries stop here. The fields below are added only for a single merge request, and two of
  // them only when the shape asks for them.
  if (!shape.single) return json;
  const bool open = value.state == "opened";
  json["subscribed"] = true;
  json["changes_count"] = "3";
  // Open requests report iid % 4 diverged commits (iid 6 gives 2). Requests that are not open
  // report 0.
  if (shape.diverged_commits_count) json["diverged_commits_count"] = open ? value.iid % 4 : 0;
  json["latest_build_started_at"] = nullptr;
  json["latest_build_finished_at"] = nullptr;
  json["first_deployed_to_production_at"] = nullptr;
  json["pipeline"] = nullptr;
  json["head_pipeline"] = nullptr;
  const std::string base = merge_base_sha(p, value);
  // base_sha and start_sha are both the derived merge base, the same value note places in DiffNote
  // positions.
  json["diff_refs"] = Json{{"base_sha", base}, {"head_sha", value.sha}, {"start_sha", base}};
  if (shape.rebase_in_progress) json["rebase_in_progress"] = false;
  json["merge_error"] = nullptr;
  json["first_contribution"] = false;
  json["user"] = Json{{"can_merge", true}};
  return json;
}

Json note(const Context& context, std::size_t project, NoteableKind kind, std::size_t target,
          const GitlabNote& value) {
  const GitlabProject& p = project_of(context, project);
  const bool on_issue = kind == NoteableKind::issue;
  // target indexes the project's issues or merge requests depending on kind. The noteable's id and
  // iid come from that entry.
  const std::int64_t noteable_id = on_issue ? p.issues[target].id : p.merge_requests[target].id;
  const int noteable_iid = on_issue ? p.issues[target].iid : p.merge_requests[target].iid;
  // Only DiffNote and DiscussionNote notes are resolvable, and they always report themselves as
  // unresolved.
  const bool resolvable = value.type == "DiffNote" || value.type == "DiscussionNote";
  // updated_at repeats created_at, since notes carry a single time. An empty type becomes null.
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
  if (resolvable) {
    json["resolved"] = false;
    json["resolved_by"] = nullptr;
    json["resolved_at"] = nullptr;
  }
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

Json event(const Context& context, std::size_t project, const GitlabEvent& value) {
  const GitlabUser& author = context.gitlab.users[value.author];
  // Empty target types and titles become null, and a missing target id or iid becomes null.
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
  // Push events gain push_data. Empty commit shas and titles in it become null.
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
  if (value.note) {
    const GitlabProject& p = project_of(context, project);
    // The note reference holds three indices: the kind, the issue or merge request within the
    // project, and the note within that target's notes. They resolve the note, which is then built
    // exactly as note builds it.
    const GitlabNoteRef& ref = *value.note;
    const auto& notes = ref.kind == NoteableKind::issue ? p.issues[ref.target].notes
                                                        : p.merge_requests[ref.target].notes;
    json["note"] = note(context, project, ref.kind, ref.target, notes[ref.note]);
  }
  json["author_username"] = author.username;
  return json;
}

}  // namespace notewell::sim::gitlab_json
