/*
 * Serves GitHub's notifications endpoints over the threads of the simulated world. It lists
 * threads with filters, paging and If-Modified-Since, fetches one thread, and marks all or one
 * read or one done. Reads go through context.state; changes go through context.write(), and those
 * handlers are registered with add_writer. While listing, each repository's JSON is built once per
 * page and shared by that repo's threads.
 */
#include <algorithm>
#include <map>

#include "github/github_common.hpp"
#include "http/paging.hpp"
#include "http/responses.hpp"
#include "time_format.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github {
namespace {

// Passed as both size arguments of the paging calls.
constexpr int notifications_per_page = 50;

// Threads with any other reason are left out when participating=true.
bool participating_reason(std::string_view reason) {
  return reason == "assign" || reason == "author" || reason == "comment" || reason == "mention" ||
         reason == "review_requested" || reason == "state_change" || reason == "team_mention";
}

// A missing parameter gives nullopt without error. A present but unparsable one also gives nullopt
// and sets invalid, so the caller reads both parameters before answering 422.
std::optional<TimeMs> time_param(const RequestContext& context, std::string_view name,
                                 bool& invalid) {
  const auto text = context.request.query.get(name);
  if (!text) return std::nullopt;
  const auto time = parse_iso8601(*text);
  if (!time) invalid = true;
  return time;
}

// Returns 0 when there are no threads.
TimeMs newest_update(const GithubWorld& github) {
  TimeMs newest = 0;
  for (const auto& thread : github.threads) newest = std::max(newest, thread.updated_at);
  return newest;
}

SimResponse list_notifications(RequestContext& context) {
  const GithubWorld& github = context.state.world.github;
  const QueryParams& query = context.request.query;
  const bool all = query.get("all") == "true";
  const bool participating = query.get("participating") == "true";
  bool invalid = false;
  const auto since = time_param(context, "since", invalid);
  const auto before = time_param(context, "before", invalid);
  if (invalid) return github_error(422, "Validation Failed");

  // Seconds are the resolution of HTTP dates; compare in them.
  const TimeMs last_modified = newest_update(github) / one_second * one_second;
  // Compared against every thread before filtering, so a change to a thread that this query would
  // leave out still counts as modified. An unparsable header is ignored.
  if (const auto header = context.request.header("If-Modified-Since")) {
    if (const auto since_header = parse_http_date(*header);
        since_header && last_modified <= *since_header) {
      SimResponse response = empty_response(304);
      response.set_header("X-Poll-Interval", "60");
      response.set_header("Last-Modified", http_date(last_modified));
      return response;
    }
  }

  std::vector<const GithubThread*> threads;
  for (const auto& thread : github.threads) {
    // Done threads are never listed. Read threads appear only with all=true.
    if (thread.done || (!all && !thread.unread)) continue;
    if (participating && !participating_reason(thread.reason)) continue;
    if (since && thread.updated_at <= *since) continue;
    if (before && thread.updated_at >= *before) continue;
    threads.push_back(&thread);
  }
  // Newest first, with ties broken by the higher id, so the order is total and page boundaries
  // stay stable.
  std::ranges::sort(threads, [](const GithubThread* a, const GithubThread* b) {
    return a->updated_at != b->updated_at ? a->updated_at > b->updated_at : a->id > b->id;
  });
  const PageRequest page =
      parse_page_request(query, notifications_per_page, notifications_per_page);
  const PageSlice slice = slice_page(threads.size(), page);
  std::map<std::size_t, Json> repositories;
  // Holds one slot per filtered thread. Only the slots of the requested page are rendered, and
  // list_response receives the whole vector with the same page limits.
  std::vector<Json> items(threads.size());
  for (std::size_t i = slice.begin; i < slice.end; ++i) {
    // try_emplace inserts an empty value only for the first thread of each repo; added marks when
    // to build it.
    auto [repository, added] = repositories.try_emplace(threads[i]->repo);
    if (added)
      repository->second = github_json::minimal_repo(json_context(context), threads[i]->repo);
    items[i] = github_json::thread(json_context(context), *threads[i], &repository->second);
  }
  SimResponse response =
      list_response(context, std::move(items), notifications_per_page, notifications_per_page);
  response.set_header("Last-Modified", http_date(last_modified));
  response.set_header("X-Poll-Interval", "60");
  return response;
}

// With an empty body, everything up to the current content time is marked read. Threads updated
// after last_read_at are untouched. read=false marks the covered threads unread and leaves their
// last_read_at as it was.
SimResponse mark_all_read(RequestContext& context) {
  TimeMs last_read_at = context.state.content_now();
  bool read = true;
  if (!context.request.body.empty()) {
    const auto body = nlohmann::json::parse(context.request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      return github_error(400, "Problems parsing JSON");
    }
    if (const auto value = body.find("last_read_at"); value != body.end()) {
      // A last_read_at that is not a string, or is not ISO 8601, is rejected with 422.
      const auto parsed =
          value->is_string() ? parse_iso8601(value->get<std::string>()) : std::optional<TimeMs>();
      if (!parsed) return github_error(422, "Invalid request.");
      last_read_at = *parsed;
    }
    if (const auto value = body.find("read"); value != body.end()) {
      if (!value->is_boolean()) return github_error(422, "Invalid request.");
      read = value->get<bool>();
    }
  }
  for (auto& thread : context.write().world.github.threads) {
    if (thread.updated_at > last_read_at) continue;
    thread.unread = !read;
    if (read) thread.last_read_at = last_read_at;
  }
  return empty_response(205);
}

// Linear search by thread id. A malformed or unknown id gives nullopt, which the handlers turn
// into 404.
std::optional<std::size_t> thread_index(const RequestContext& context) {
  const auto id = parse_id(context.params.get("id"));
  if (!id) return std::nullopt;
  const auto& threads = context.state.world.github.threads;
  for (std::size_t i = 0; i < threads.size(); ++i) {
    if (threads[i].id == *id) return i;
  }
  return std::nullopt;
}

SimResponse get_thread(RequestContext& context) {
  const auto index = thread_index(context);
  if (!index) return github_error(404, "Not Found");
  return json_response(
      200, github_json::thread(json_context(context), context.state.world.github.threads[*index]));
}

SimResponse mark_thread_read(RequestContext& context) {
  const auto index = thread_index(context);
  if (!index) return github_error(404, "Not Found");
  GithubThread& thread = context.write().world.github.threads[*index];
  thread.unread = false;
  thread.last_read_at = context.state.content_now();
  return empty_response(205);
}

// A done thread drops out of every listing, but get_thread still returns it.
SimResponse mark_thread_done(RequestContext& context) {
  const auto index = thread_index(context);
  if (!index) return github_error(404, "Not Found");
  GithubThread& thread = context.write().world.github.threads[*index];
  thread.unread = false;
  thread.done = true;
  return empty_response(204);
}

}  // namespace

void add_notification_routes(Router& router) {
  // Only the GET routes use add, since they never change the world.
  router.add({"GET", "/notifications", Service::github, AuthRule::required, list_notifications});
  router.add_writer({"PUT", "/notifications", Service::github, AuthRule::required, mark_all_read});
  router.add(
      {"GET", "/notifications/threads/{id}", Service::github, AuthRule::required, get_thread});
  router.add_writer({"PATCH", "/notifications/threads/{id}", Service::github, AuthRule::required,
                     mark_thread_read});
  router.add_writer({"DELETE", "/notifications/threads/{id}", Service::github, AuthRule::required,
                     mark_thread_done});
}

}  // namespace notewell::sim::github
