/*
 * Registers the simulator's control endpoints under "/_sim/" on a Router and implements their
 * handlers. Each handler reads context.state and changes shared state only through
 * context.write(), then answers with JSON built from the state after the change. Every handler
 * that calls context.write() is registered with Access::writes; the rest keep the default
 * Access::reads. Handlers that take a body share body_json, so an empty body reads as an empty
 * object and unparseable text is answered with 400 through bad_request.
 */
#include "control/control_routes.hpp"

#include <charconv>

#include "http/responses.hpp"
#include "notewell_sim/demo_account.hpp"
#include "sim_state.hpp"

namespace notewell::sim::control {
namespace {

using Json = nlohmann::ordered_json;

// Upper bound for tick's count, checked together with the lower bound 1 before any tick runs, so
// an out-of-range count advances nothing.
constexpr int max_ticks_per_request = 1000;

SimResponse bad_request(std::string_view message) {
  return json_response(400, Json{{"error", message}});
}

// The request body as JSON: an empty body counts as an empty object.
std::optional<nlohmann::json> body_json(const SimRequest& request) {
  if (request.body.empty()) return nlohmann::json::object();
  // Parsing with exceptions off (third argument false) yields a discarded value instead of
  // throwing on malformed text.
  auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (body.is_discarded()) return std::nullopt;
  return body;
}

// The count comes from the "count" query parameter first and from the body's "count" only when the
// query has none; "?count=3" with body {"count":5} runs 3 ticks. Without either, one tick runs.
SimResponse tick(RequestContext& context) {
  int count = 1;
  // The body is parsed even when the query supplies the count, so a malformed body is rejected
  // either way.
  const auto body = body_json(context.request);
  if (!body) return bad_request("body must be JSON");
  if (const auto text = context.request.query.get("count")) {
    // The end check rejects trailing characters ("3x"), and from_chars reports overflow as an
    // error; negative values pass here and fail the range check below.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), count);
    if (error != std::errc() || end != text->data() + text->size()) {
      return bad_request("count must be a number");
    }
  } else if (body->is_object() && body->contains("count")) {
    if (!(*body)["count"].is_number_integer()) return bad_request("count must be a number");
    count = (*body)["count"].get<int>();
  }
  if (count < 1 || count > max_ticks_per_request) return bad_request("count must be 1..1000");
  Json activities = Json::array();
  for (int i = 0; i < count; ++i) {
    // Each advance call is one tick and returns that tick's records; they are appended in order,
    // so the array lists all activities of all ticks in sequence.
    for (const ActivityRecord& record : advance(context.write().world)) {
      activities.push_back(Json{
          {"kind", info_of(record.kind).name},
          {"provider", info_of(record.kind).provider == Provider::github ? "github" : "gitlab"},
          {"time", iso8601_millis(record.time)},
          {"subject", record.subject}});
    }
  }
  // Read after the loop, so "tick" and "world_time" describe the world after the last tick.
  return json_response(200, Json{{"tick", context.state.world.tick_count},
                                 {"world_time", iso8601_millis(context.state.world.now)},
                                 {"activities", activities}});
}

// An empty body counts as {} and resets with no seed, passing nullopt to reset_state;
// is_number_unsigned rejects negative and fractional seeds. The reply reports config.seed as it
// stands after the reset.
SimResponse reset(RequestContext& context) {
  const auto body = body_json(context.request);
  if (!body || !body->is_object()) return bad_request("body must be a JSON object");
  std::optional<std::uint64_t> seed;
  if (body->contains("seed")) {
    if (!(*body)["seed"].is_number_unsigned()) return bad_request("seed must be a number");
    seed = (*body)["seed"].get<std::uint64_t>();
  }
  reset_state(context.write(), seed);
  return json_response(200, Json{{"seed", context.state.config.seed},
                                 {"tick", context.state.world.tick_count},
                                 {"world_time", iso8601_millis(context.state.world.now)}});
}

SimResponse get_latency(RequestContext& context) {
  return json_response(200, context.state.latency.to_json());
}

// Serves both PUT and POST. The new config replaces the old one only after from_json succeeds, so
// a rejected document leaves the current latency in place.
SimResponse set_latency(RequestContext& context) {
  const auto body = body_json(context.request);
  if (!body) return bad_request("body must be JSON");
  Result<LatencyConfig> config = LatencyConfig::from_json(*body);
  if (!config) return bad_request(config.error().message);
  context.write().latency = std::move(config).value();
  return json_response(200, context.state.latency.to_json());
}

// A default config: fixed_ms 0 and no per-route values.
SimResponse clear_latency(RequestContext& context) {
  context.write().latency = LatencyConfig{};
  return json_response(200, context.state.latency.to_json());
}

// "status" appears only on status rules, "delay_ms" only on delay rules and "path_prefix" only
// when one was given; "plan" echoes the text as parse_fault_plan stored it, trimmed.
Json faults_json(const FaultPlan& plan) {
  Json rules = Json::array();
  for (const FaultRule& rule : plan.rules) {
    Json entry{{"kind", fault_kind_name(rule.kind)}, {"share", rule.share}};
    if (rule.kind == FaultKind::status) entry["status"] = rule.value;
    if (rule.kind == FaultKind::delay) entry["delay_ms"] = rule.value;
    if (!rule.path_prefix.empty()) entry["path_prefix"] = rule.path_prefix;
    rules.push_back(std::move(entry));
  }
  return Json{{"plan", plan.text}, {"rules", rules}};
}

SimResponse get_faults(RequestContext& context) {
  return json_response(200, faults_json(context.state.faults));
}

// Takes {"plan": "status=503:0.1,drop:5%"} or the plan itself as a plain-text body.
SimResponse set_faults(RequestContext& context) {
  // Plain text is the default; the body is treated as JSON when Content-Type mentions "json" or it
  // starts with '{'. A text/plain body "drop:5%" is parsed directly, while a JSON-typed empty body
  // reads as {} and fails for lacking "plan".
  std::string text = context.request.body;
  const std::string type = context.request.header("Content-Type").value_or("");
  if (type.find("json") != std::string::npos || text.starts_with('{')) {
    const auto body = body_json(context.request);
    if (!body || !body->is_object() || !body->contains("plan") || !(*body)["plan"].is_string()) {
      return bad_request("expected {\"plan\": \"...\"}");
    }
    text = (*body)["plan"].get<std::string>();
  }
  // A blank plain-text body gives a plan with no rules, which clears all faults; a parse error
  // leaves the current plan unchanged.
  Result<FaultPlan> parsed = parse_fault_plan(text);
  if (!parsed) return bad_request(parsed.error().message);
  context.write().faults = std::move(parsed).value();
  return json_response(200, faults_json(context.state.faults));
}

SimResponse clear_faults(RequestContext& context) {
  context.write().faults = FaultPlan{};
  return json_response(200, faults_json(context.state.faults));
}

SimResponse get_stats(RequestContext& context) {
  return json_response(200, context.state.stats.to_json());
}

SimResponse clear_stats(RequestContext& context) {
  context.write().stats.clear();
  return json_response(200, context.state.stats.to_json());
}

// Runs that compress hours of use into minutes let an hour pass for the budgets.
SimResponse clear_rate_limits(RequestContext& context) {
  // Answers with an empty object; every credential and resource starts a fresh window on its next
  // request.
  context.write().rate_limits.clear();
  return json_response(200, Json::object());
}

// The projects the demo user watches, as the app's project list stores them, so that whoever
// prepares a demo profile learns them from the running simulator.
Json demo_gitlab_projects(const RequestContext& context) {
  // Each URL is the simulator's GitLab URL for "/" plus the project path, paired with the
  // project's id.
  Json projects = Json::array();
  for (const auto& project : demo::kGitlabProjects) {
    projects.push_back(
        {{"url", context.state.urls.gitlab("/" + std::string(project.path))}, {"id", project.id}});
  }
  return projects;
}

// Unread threads and the total number of GitLab events are counted over the world on each request,
// not kept as running totals.
SimResponse get_state(RequestContext& context) {
  const World& world = context.state.world;
  std::size_t unread = 0;
  for (const auto& thread : world.github.threads) unread += thread.unread ? 1 : 0;
  std::size_t events = 0;
  for (const auto& project : world.gitlab.projects) events += project.events.size();
  return json_response(
      200, Json{{"seed", context.state.config.seed},
                {"tick", world.tick_count},
                {"world_time", iso8601_millis(world.now)},
                {"base_url", context.state.urls.base},
                {"github", Json{{"threads", world.github.threads.size()},
                                {"unread_threads", unread},
                                {"repositories", world.github.repos.size()}}},
                {"gitlab", Json{{"projects", world.gitlab.projects.size()}, {"events", events}}},
                {"demo_gitlab_projects", demo_gitlab_projects(context)}});
}

SimResponse get_routes(RequestContext& context) {
  Json routes = Json::array();
  for (const Route& route : context.router.routes()) {
    // Control routes are left out, so the list holds only the simulated service endpoints.
    if (route.service != Service::control) routes.push_back(route.name());
  }
  return json_response(200, Json{{"routes", routes}});
}

// Every control route gets the "/_sim/" prefix, Service::control and AuthRule::none; access
// defaults to reads unless the caller passes Access::writes.
void add(Router& router, std::string method, std::string path, RouteHandler handler,
         Access access = Access::reads) {
  Route route{std::move(method), "/_sim/" + path, Service::control, AuthRule::none,
              std::move(handler)};
  route.access = access;
  router.add(std::move(route));
}

}  // namespace

// Latency and faults accept both PUT and POST for setting; health answers {"ok": true} without
// reading any state.
void add_control_routes(Router& router) {
  add(router, "POST", "tick", tick, Access::writes);
  add(router, "POST", "reset", reset, Access::writes);
  add(router, "GET", "latency", get_latency);
  add(router, "PUT", "latency", set_latency, Access::writes);
  add(router, "POST", "latency", set_latency, Access::writes);
  add(router, "DELETE", "latency", clear_latency, Access::writes);
  add(router, "GET", "faults", get_faults);
  add(router, "PUT", "faults", set_faults, Access::writes);
  add(router, "POST", "faults", set_faults, Access::writes);
  add(router, "DELETE", "faults", clear_faults, Access::writes);
  add(router, "GET", "stats", get_stats);
  add(router, "DELETE", "stats", clear_stats, Access::writes);
  add(router, "DELETE", "rate_limits", clear_rate_limits, Access::writes);
  add(router, "GET", "state", get_state);
  add(router, "GET", "routes", get_routes);
  add(router, "GET", "health", [](RequestContext&) {
    return json_response(200, Json{{"ok", true}});
  });
}

}  // namespace notewell::sim::control
