/*
 * Serves the read-only GitLab REST endpoints of the simulator from the in-memory world. Each
 * handler first resolves the {id} project through resolve_project, which also enforces visibility.
 * For issue and merge request paths, resolve_target then finds the item by its iid. Any refusal
 * becomes a GitLab-style error body. Handlers collect items, filter and order them, and hand the
 * full list to list_response, which cuts out the requested page and adds GitLab's paging headers.
 * add_api_routes registers everything under /api/v4 as GET routes.
 */
#include "gitlab/gitlab_routes.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "gitlab/gitlab_json.hpp"
#include "http/lookup.hpp"
#include "http/paging.hpp"
#include "http/responses.hpp"
#include "sim_state.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::gitlab {
namespace {

using Json = gitlab_json::Json;

// Used when per_page is missing or invalid; a larger per_page is capped at max_page_size.
constexpr int default_page_size = 20;
constexpr int max_page_size = 100;

gitlab_json::Context json_context(const RequestContext& context) {
  return {context.state.world.gitlab, context.state.urls};
}

// Takes the whole filtered and ordered list, so X-Total counts every item. Only the page's items
// are moved into the body, which leaves items.size() unchanged for the headers. Example: 45 items
// with per_page=20&page=3 give items 40 to 44.
SimResponse list_response(const RequestContext& context, std::vector<Json> items) {
  const PageRequest page =
      parse_page_request(context.request.query, default_page_size, max_page_size);
  const PageSlice slice = slice_page(items.size(), page);
  Json body = Json::array();
  for (std::size_t i = slice.begin; i < slice.end; ++i) body.push_back(std::move(items[i]));
  SimResponse response = json_response(200, body);
  add_gitlab_paging(response, context.state.urls.base, context.request, page, slice, items.size());
  return response;
}

// A refusal in GitLab's words.
SimResponse refused(const Refusal& refusal) { return gitlab_error(refusal.code, refusal.message); }

// The project named by {id} (a number or a full path, encoded "/" included), if this caller
// may see it; GitLab answers 404 for private projects it hides.
Lookup<std::size_t> resolve_project(const RequestContext& context) {
  const GitlabWorld& gitlab = context.state.world.gitlab;
  const auto project = find_project(gitlab, context.params.get("id"));
  // Any authenticated caller sees non-public projects. An anonymous caller gets the same 404 as
  // for an unknown project, so the project's existence is not revealed.
  if (!project ||
      (gitlab.projects[*project].visibility != "public" && !context.identity.authenticated)) {
    return Refusal{404, "Project Not Found"};
  }
  return *project;
}

// GitLab's boolean parameters: "true" or "1" (any case) turn an option on.
bool query_flag(const QueryParams& query, std::string_view name) {
  // A missing parameter becomes empty and reads as off. The copy is lowercased, so "TRUE" counts
  // while "yes" does not.
  std::string value = query.get(name).value_or("");
  std::ranges::transform(value, value.begin(), [](unsigned char c) { return std::tolower(c); });
  return value == "true" || value == "1";
}

std::optional<int> parse_iid(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, trailing characters such as "12a", out-of-range numbers, and anything
  // below 1.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) {
    return std::nullopt;
  }
  return value;
}

SimResponse get_user(RequestContext& context) {
  // Always describes the world's viewer user, whatever the request carries; the route is
  // registered with AuthRule::required.
  return json_response(
      200, gitlab_json::current_user(json_context(context), context.state.world.gitlab.viewer));
}

SimResponse get_project(RequestContext& context) {
  const auto project_lookup = resolve_project(context);
  if (!project_lookup) return refused(project_lookup.error());
  const std::size_t project = project_lookup.value();
  return json_response(200, gitlab_json::project(json_context(context), project));
}

SimResponse list_labels(RequestContext& context) {
  const auto project_lookup = resolve_project(context);
  if (!project_lookup) return refused(project_lookup.error());
  const std::size_t project = project_lookup.value();
  std::vector<const GitlabLabel*> labels;
  for (const auto& label : context.state.world.gitlab.projects[project].labels) {
    labels.push_back(&label);
  }
  // Orders labels by name ignoring ASCII case, so "bug" sorts before "Docs".
  std::ranges::sort(labels, [](const GitlabLabel* a, const GitlabLabel* b) {
    return std::lexicographical_compare(
        a->name.begin(), a->name.end(), b->name.begin(), b->name.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
  });
  // Read once and passed through to every label's JSON builder.
  const bool with_counts = query_flag(context.request.query, "with_counts");
  std::vector<Json> items;
  for (const GitlabLabel* label : labels) {
    items.push_back(gitlab_json::label(json_context(context), project, *label, with_counts));
  }
  return list_response(context, std::move(items));
}

// GitLab's target_type filter names targets in snake case; any note kind counts as "note".
bool target_type_matches(const GitlabEvent& event, const std::string& wanted) {
  // Events without a target never match a filter, though they are still listed when no target_type
  // is given. An unknown wanted value matches nothing and so yields an empty list.
  if (event.target_type.empty()) return false;
  if (wanted == "note") {
    return event.target_type == "Note" || event.target_type == "DiffNote" ||
           event.target_type == "DiscussionNote";
  }
  if (wanted == "issue") return event.target_type == "Issue";
  if (wanted == "merge_request") return event.target_type == "MergeRequest";
  if (wanted == "milestone") return event.target_type == "Milestone";
  return false;
}

SimResponse list_events(RequestContext& context) {
  const auto project_lookup = resolve_project(context);
  if (!project_lookup) return refused(project_lookup.error());
  const std::size_t project = project_lookup.value();
  const QueryParams& query = context.request.query;
  const auto target_type = query.get("target_type");
  std::optional<TimeMs> before, after;
  if (const auto text = query.get("before")) {
    before = parse_iso8601(*text);
    // An unparsable time answers 400 with a plain error body, not GitLab's message form.
    if (!before) return json_response(400, Json{{"error", "before is invalid"}});
  }
  if (const auto text = query.get("after")) {
    after = parse_iso8601(*text);
    if (!after) return json_response(400, Json{{"error", "after is invalid"}});
    // "after" is a date: events from the next day on.
    *after += one_day;
  }
  // Only the exact value "asc" sorts oldest first; a missing or different value keeps the default,
  // newest first.
  const bool ascending = query.get("sort") == "asc";
  std::vector<const GitlabEvent*> events;
  for (const auto& event : context.state.world.gitlab.projects[project].events) {
    if (target_type && !target_type_matches(event, *target_type)) continue;
    // before is exclusive, so an event at exactly that time is dropped. after, shifted forward by
    // a day, keeps an event that falls exactly on the shifted time.
    if (before && event.created_at >= *before) continue;
    if (after && event.created_at < *after) continue;
    events.push_back(&event);
  }
  // Events sharing a timestamp are ordered by id in the same direction, so equal-time events keep
  // one order across page requests.
  std::ranges::sort(events, [&](const GitlabEvent* a, const GitlabEvent* b) {
    if (a->created_at != b->created_at) {
      return ascending ? a->created_at < b->created_at : a->created_at > b->created_at;
    }
    return ascending ? a->id < b->id : a->id > b->id;
  });
  std::vector<Json> items;
  for (const GitlabEvent* event : events) {
    items.push_back(gitlab_json::event(json_context(context), project, *event));
  }
  return list_response(context, std::move(items));
}

bool state_matches(const QueryParams& query, const std::string& state) {
  // A missing state means all. Any other value, such as "opened", must equal the item's state
  // exactly, so an unknown value lists nothing.
  const std::string wanted = query.get("state").value_or("all");
  return wanted == "all" || wanted == state;
}

SimResponse list_issues(RequestContext& context) {
  const auto project_lookup = resolve_project(context);
  if (!project_lookup) return refused(project_lookup.error());
  const std::size_t project = project_lookup.value();
  const auto& issues = context.state.world.gitlab.projects[project].issues;
  std::vector<Json> items;
  // Walks the stored issues from the back, so the list comes out in reverse of storage order; no
  // other sort is applied.
  for (auto it = issues.rbegin(); it != issues.rend(); ++it) {
    if (state_matches(context.request.query, it->state)) {
      items.push_back(gitlab_json::issue(json_context(context), project, *it));
    }
  }
  return list_response(context, std::move(items));
}

SimResponse list_merge_requests(RequestContext& context) {
  const auto project_lookup = resolve_project(context);
  if (!project_lookup) return refused(project_lookup.error());
  const std::size_t project = project_lookup.value();
  const auto& requests = context.state.world.gitlab.projects[project].merge_requests;
  std::vector<Json> items;
  // Uses the same reverse walk and state filter as list_issues.
  for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
    if (state_matches(context.request.query, it->state)) {
      items.push_back(gitlab_json::merge_request(json_context(context), project, *it));
    }
  }
  return list_response(context, std::move(items));
}

// Where a noteable lives: the project's index, the kind, and the position in that project's issues
// or merge_requests vector, which is not the iid.
struct TargetLookup {
  std::size_t project = 0;
  NoteableKind kind = NoteableKind::issue;
  std::size_t index = 0;
};

Lookup<TargetLookup> resolve_target(const RequestContext& context, NoteableKind kind) {
  const auto project_lookup = resolve_project(context);
  // A project refusal passes through unchanged, so an unknown project reads "404 Project Not
  // Found" while an unknown item reads "404 Not found".
  if (!project_lookup) return project_lookup.error();
  const std::size_t project = project_lookup.value();
  const auto iid = parse_iid(context.params.get("iid"));
  const GitlabProject& p = context.state.world.gitlab.projects[project];
  // A malformed iid skips the search and falls through to the 404. Otherwise a linear scan returns
  // the first item with that iid.
  if (iid) {
    if (kind == NoteableKind::issue) {
      for (std::size_t i = 0; i < p.issues.size(); ++i) {
        if (p.issues[i].iid == *iid) return TargetLookup{project, kind, i};
      }
    } else {
      for (std::size_t i = 0; i < p.merge_requests.size(); ++i) {
        if (p.merge_requests[i].iid == *iid) return TargetLookup{project, kind, i};
      }
    }
  }
  return Refusal{404, "Not found"};
}

SimResponse get_target(RequestContext& context, NoteableKind kind) {
  const auto target_lookup = resolve_target(context, kind);
  if (!target_lookup) return refused(target_lookup.error());
  const TargetLookup& target = target_lookup.value();
  const GitlabProject& p = context.state.world.gitlab.projects[target.project];
  if (kind == NoteableKind::issue) {
    return json_response(
        200, gitlab_json::issue(json_context(context), target.project, p.issues[target.index]));
  }
  // The single-item shape, with the diverged-commits and rebase fields turned on only by their
  // query flags.
  const gitlab_json::MergeRequestShape shape{
      .single = true,
      .diverged_commits_count = query_flag(context.request.query, "include_diverged_commits_count"),
      .rebase_in_progress = query_flag(context.request.query, "include_rebase_in_progress")};
  return json_response(200, gitlab_json::merge_request(json_context(context), target.project,
                                                       p.merge_requests[target.index], shape));
}

SimResponse list_notes(RequestContext& context, NoteableKind kind) {
  const auto target_lookup = resolve_target(context, kind);
  if (!target_lookup) return refused(target_lookup.error());
  const TargetLookup& target = target_lookup.value();
  const GitlabProject& p = context.state.world.gitlab.projects[target.project];
  // kind picks the vector that target.index points into, so it must be the same kind that
  // resolve_target searched.
  const auto& notes = kind == NoteableKind::issue ? p.issues[target.index].notes
                                                  : p.merge_requests[target.index].notes;
  const bool ascending = context.request.query.get("sort") == "asc";
  std::vector<const GitlabNote*> sorted;
  for (const auto& note : notes) sorted.push_back(&note);
  // Notes use the same order as events: newest first unless sort=asc, with ties broken by id.
  std::ranges::sort(sorted, [&](const GitlabNote* a, const GitlabNote* b) {
    if (a->created_at != b->created_at) {
      return ascending ? a->created_at < b->created_at : a->created_at > b->created_at;
    }
    return ascending ? a->id < b->id : a->id > b->id;
  });
  std::vector<Json> items;
  for (const GitlabNote* note : sorted) {
    items.push_back(
        gitlab_json::note(json_context(context), target.project, kind, target.index, *note));
  }
  return list_response(context, std::move(items));
}

// Every route added here is a GET under /api/v4; the router also lets HEAD requests reach them.
void add(Router& router, std::string pattern, AuthRule auth, RouteHandler handler) {
  router.add({"GET", "/api/v4" + pattern, Service::gitlab, auth, std::move(handler)});
}

}  // namespace

void add_api_routes(Router& router) {
  add(router, "/user", AuthRule::required, get_user);
  // Project routes allow anonymous callers, and resolve_project decides per project whether to
  // refuse. An encoded "/" in {id} stays inside one segment, because segments are decoded one by
  // one.
  add(router, "/projects/{id}", AuthRule::optional, get_project);
  add(router, "/projects/{id}/labels", AuthRule::optional, list_labels);
  add(router, "/projects/{id}/events", AuthRule::optional, list_events);
  add(router, "/projects/{id}/issues", AuthRule::optional, list_issues);
  add(router, "/projects/{id}/issues/{iid}", AuthRule::optional,
      [](RequestContext& context) { return get_target(context, NoteableKind::issue); });
  add(router, "/projects/{id}/issues/{iid}/notes", AuthRule::optional,
      [](RequestContext& context) { return list_notes(context, NoteableKind::issue); });
  add(router, "/projects/{id}/merge_requests", AuthRule::optional, list_merge_requests);
  add(router, "/projects/{id}/merge_requests/{iid}", AuthRule::optional,
      [](RequestContext& context) { return get_target(context, NoteableKind::merge_request); });
  add(router, "/projects/{id}/merge_requests/{iid}/notes", AuthRule::optional,
      [](RequestContext& context) { return list_notes(context, NoteableKind::merge_request); });
}

}  // namespace notewell::sim::gitlab
