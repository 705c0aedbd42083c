/*
 * Registers three GitHub account endpoints: the authenticated viewer at /user, a lookup by login,
 * and /rate_limit. The handlers only read world and rate-limit state. /rate_limit builds its
 * report from peeks, plus the budget_before snapshot of the resource this request was charged to.
 */
#include "github/github_common.hpp"
#include "http/responses.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github {
namespace {

SimResponse get_user(RequestContext& context) {
  return json_response(
      200, github_json::full_user(json_context(context), context.state.world.github.viewer, true));
}

SimResponse get_user_by_login(RequestContext& context) {
  const auto account = find_account(context.state.world.github, context.params.get("login"));
  // An unknown login gets GitHub's 404 "Not Found" error.
  if (!account) return github_error(404, "Not Found");
  return json_response(200, github_json::full_user(json_context(context), *account, false));
}

SimResponse get_rate_limit(RequestContext& context) {
  // Unauthenticated requests are looked up under the empty credential.
  const std::string credential = context.identity.authenticated ? context.identity.token : "";
  Json resources = Json::object();
  for (const char* resource : {"core", "graphql", "search"}) {
    // Not counting this request, which is charged to its budget while being answered.
    const RateLimitState* before = context.budget_before;
    // For the resource this request was charged to, budget_before gives the budget as the request
    // found it; every other resource, and every resource for an unauthenticated request, is peeked
    // at the current clock.
    const RateLimitState state =
        context.identity.authenticated && before != nullptr && before->resource == resource
            ? *before
            : context.state.rate_limits.peek(credential, resource, context.identity.authenticated,
                                             context.state.clock_now());
    resources[resource] = Json{{"limit", state.limit},
                               {"used", state.used},
                               {"remaining", state.remaining},
                               {"reset", state.reset_epoch_seconds}};
  }
  // "rate" repeats the "core" entry.
  Json body{{"resources", resources}, {"rate", resources["core"]}};
  return json_response(200, body);
}

}  // namespace

void add_account_routes(Router& router) {
  router.add({"GET", "/user", Service::github, AuthRule::required, get_user});
  router.add({"GET", "/users/{login}", Service::github, AuthRule::optional, get_user_by_login});
  router.add({"GET", "/rate_limit", Service::github, AuthRule::optional, get_rate_limit});
}

}  // namespace notewell::sim::github
