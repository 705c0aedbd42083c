/*
 * Renders projects and labels as API v4 JSON, along with the project web URL that the issue and
 * merge-request renderers also build on. project derives paths and a display name from the group
 * chain and counts open issues. It then emits a long fixed object and appends per-feature access
 * levels and further settings. Because Json is ordered_json, insertion order is output order.
 * label emits the label itself and, on request, counts of the project's issues and open merge
 * requests that carry its name.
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

// Where container images of a project are named: the instance's host, as GitLab's registry.
std::string registry_host(const Context& context) {
  const std::string& base = context.urls.base;
  const std::size_t scheme = base.find("//");
  return scheme == std::string::npos ? base : base.substr(scheme + 2);
}

}  // namespace

// The project's web URL is the GitLab URL of "/" plus its full path; issue and merge-request
// web_url values extend it with "/-/...".
std::string project_web_url(const Context& context, std::size_t project) {
  return context.urls.gitlab("/" + project_full_path(context.gitlab, project_of(context, project)));
}

// index is the project's position in the world's project list, not its API id.
Json project(const Context& context, std::size_t index) {
  const GitlabProject& value = project_of(context, index);
  const GitlabGroup& group = context.gitlab.groups[value.group];
  const std::string full_path = project_full_path(context.gitlab, value);
  const std::string group_path = group_full_path(context.gitlab, value.group);
  const std::string web = project_web_url(context, index);
  const std::string api = api_project(context, index);
  std::string name_with_namespace;
  // The walk starts at the project's group and climbs through parents, prepending each name with "
  // / ": groups A above B give "A / B / " and then the project name. It stops after 20 groups,
  // which bounds the loop even if parent links form a cycle.
  std::optional<std::size_t> chain = value.group;
  for (int depth = 0; chain && depth < 20; ++depth) {
    name_with_namespace = context.gitlab.groups[*chain].name + " / " + name_with_namespace;
    chain = context.gitlab.groups[*chain].parent;
  }
  name_with_namespace += value.name;
  // Only issues whose state is exactly "opened" count toward open_issues_count.
  int open_issues = 0;
  for (const auto& issue : value.issues) open_issues += issue.state == "opened" ? 1 : 0;
  // ssh_url_to_repo uses the fixed host "git@sim:" while http_url_to_repo and readme_url derive
  // from the web URL; parent_id is the parent group's API id, or null for a top-level group.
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
    // Each feature gets "<name>_access_level". Only wiki and snippets are "disabled", which
    // matches wiki_enabled and snippets_enabled being false above.
    const std::string name = feature;
    json[name + "_access_level"] = name == "wiki" || name == "snippets" ? "disabled" : "enabled";
  }
  json["emails_disabled"] = false;
  json["emails_enabled"] = true;
  json["shared_runners_enabled"] = true;
  json["lfs_enabled"] = true;
  // creator_id is the API id of the first member, so members must not be empty: front() on an
  // empty vector is undefined behaviour.
  json["creator_id"] = context.gitlab.users[value.members.front()].id;
  json["import_status"] = "none";
  json["open_issues_count"] = open_issues;
  // An empty description yields an empty string. Otherwise the escaped description is wrapped in a
  // single paragraph element.
  json["description_html"] = value.description.empty()
                                 ? ""
                                 : "<p dir=\"auto\">" + escape_markup(value.description) + "</p>";
  // updated_at mirrors last_activity_at rather than creation time.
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

// The project index is read only when with_counts is set.
Json label(const Context& context, std::size_t project, const GitlabLabel& value,
           bool with_counts) {
  // description is null when empty, while description_html carries the raw description, including
  // an empty string. text_color is always white.
  Json json{{"id", value.id},
            {"name", value.name},
            {"description", value.description.empty() ? Json(nullptr) : Json(value.description)},
            {"description_html", value.description},
            {"text_color", "#FFFFFF"},
            {"color", value.color}};
  // Labels are matched by exact name. An issue in any state other than "opened" counts as closed,
  // and only opened merge requests are counted at all.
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
  // These three fields are appended after the optional counts, so they always follow them in the
  // output.
  json["subscribed"] = false;
  json["priority"] = nullptr;
  json["is_project_label"] = true;
  return json;
}

}  // namespace notewell::sim::gitlab_json
