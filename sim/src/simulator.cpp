/*
 * Answers every simulated request. Preflights are answered directly; everything else goes through
 * the router under a reader-writer lock. handle matches the route under the shared lock, and when
 * the route writes it matches again with the lock held alone. answer then applies latency and
 * planned faults, authenticates for GitHub or GitLab and charges GitHub's rate limits. It runs the
 * handler, adds rate, service and CORS headers and counts the status in the stats. Control routes
 * skip all of this but CORS.
 */
#include "simulator.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "http/responses.hpp"
#include "routes.hpp"

namespace notewell::sim {
namespace {

// Headers a browser script may read cross-origin; without them a client could not see pagination
// or rate-limit fields.
constexpr std::string_view exposed_headers =
    "Link, Last-Modified, ETag, Location, Retry-After, X-Poll-Interval, X-RateLimit-Limit, "
    "X-RateLimit-Remaining, X-RateLimit-Reset, X-RateLimit-Used, X-RateLimit-Resource, "
    "X-OAuth-Scopes, X-Accepted-OAuth-Scopes, X-GitHub-Media-Type, X-GitHub-Request-Id, "
    "X-Request-Id, X-Page, X-Per-Page, X-Total, X-Total-Pages, X-Next-Page, X-Prev-Page, "
    "RateLimit-Limit, RateLimit-Name, RateLimit-Observed, RateLimit-Remaining, RateLimit-Reset, "
    "RateLimit-ResetTime";
constexpr std::string_view allowed_headers =
    "Authorization, Content-Type, Accept, PRIVATE-TOKEN, If-Modified-Since, If-None-Match, "
    "Cache-Control, X-GitHub-Api-Version";

void add_cors(SimResponse& response) {
  response.set_header("Access-Control-Allow-Origin", "*");
  response.set_header("Access-Control-Expose-Headers", std::string(exposed_headers));
}

// Header names a preflight asks for, kept only when they are plain tokens.
std::string requested_headers(const SimRequest& request) {
  const std::string asked = request.header("Access-Control-Request-Headers").value_or("");
  std::string names;
  std::string current;
  // Each name gets a leading comma so the result can follow allowed_headers directly: "X-Foo, Bar"
  // gives ", X-Foo, Bar".
  const auto flush = [&] {
    if (!current.empty()) names += ", " + current;
    current.clear();
  };
  for (const char c : asked) {
    if (c == ',') {
      flush();
    } else if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_') {
      current.push_back(c);
    } else if (c != ' ' && c != '\t') {
      return {};
    }
  }
  flush();
  return names;
}

SimResponse preflight(const SimRequest& request) {
  SimResponse response = empty_response(204);
  add_cors(response);
  response.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
  response.set_header("Access-Control-Allow-Headers",
                      std::string(allowed_headers) + requested_headers(request));
  response.set_header("Access-Control-Max-Age", "86400");
  return response;
}

Service service_of_path(std::string_view path) {
  // Used only when no route matched, to pick the error format: /api/v4 and /oauth answer like
  // GitLab, /site as the site, the rest like GitHub.
  if (path.starts_with("/api/v4") || path.starts_with("/oauth")) return Service::gitlab;
  if (path.starts_with("/site")) return Service::site;
  return Service::github;
}

bool gitlab_like(Service service) {
  return service == Service::gitlab || service == Service::gitlab_oauth;
}

SimResponse status_fault(Service service, int status) {
  const std::string reason(reason_phrase(status));
  if (service == Service::github) return github_error(status, reason);
  if (gitlab_like(service)) return gitlab_error(status, reason);
  return text_response(status, reason + "\n");
}

void add_github_rate_headers(SimResponse& response, const RateLimitState& state) {
  response.set_header("X-RateLimit-Limit", std::to_string(state.limit));
  response.set_header("X-RateLimit-Remaining", std::to_string(state.remaining));
  response.set_header("X-RateLimit-Reset", std::to_string(state.reset_epoch_seconds));
  response.set_header("X-RateLimit-Used", std::to_string(state.used));
  response.set_header("X-RateLimit-Resource", state.resource);
}

SimResponse github_rate_limited(const SimState& state, const Identity& identity,
                                const RateLimitState& limits) {
  const std::string who =
      identity.authenticated
          ? "user ID " + std::to_string(state.world.github.accounts[state.world.github.viewer].id)
          : std::string("127.0.0.1");
  SimResponse response = github_error(403, "API rate limit exceeded for " + who + ".");
  add_github_rate_headers(response, limits);
  return response;
}

SimResponse rate_limit_fault(const SimState& state, Service service, const Identity& identity) {
  const TimeMs now = state.clock_now();
  // A GitHub fault reports a budget of 5000 when signed in and 60 otherwise, resetting an hour
  // ahead; other services get a 429 with a one-minute retry.
  const std::int64_t reset = now / one_second + 3600;
  if (service == Service::github) {
    const std::int64_t limit = identity.authenticated ? 5000 : 60;
    return github_rate_limited(state, identity, {limit, 0, limit, reset, "core"});
  }
  SimResponse response = text_response(429, "Retry later\n");
  response.set_header("Retry-After", "60");
  if (gitlab_like(service)) {
    response.set_header("RateLimit-Name", "throttle_authenticated_api");
    response.set_header("RateLimit-Limit", "2000");
    response.set_header("RateLimit-Observed", "2001");
    response.set_header("RateLimit-Remaining", "0");
    response.set_header("RateLimit-Reset", std::to_string(now / one_second + 60));
    response.set_header("RateLimit-ResetTime", http_date(now + one_minute));
  }
  return response;
}

struct AuthOutcome {
  Identity identity;
  std::optional<SimResponse> error;
};

AuthOutcome github_auth(const SimRequest& request, const SimState& state) {
  AuthOutcome outcome;
  const auto header = request.header("Authorization");
  if (!header) return outcome;
  const std::size_t space = header->find(' ');
  // The scheme is compared case-insensitively; a bearer or token header with no token after it is
  // treated as anonymous rather than as an error.
  std::string scheme = header->substr(0, space);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string token = space == std::string::npos ? std::string() : header->substr(space + 1);
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  while (!token.empty() && token.back() == ' ') token.pop_back();
  if (scheme != "bearer" && scheme != "token") {
    outcome.error = github_error(401, "Bad credentials");
    return outcome;
  }
  if (token.empty()) return outcome;
  if (state.tokens.check(token, Provider::github, state.clock_now()) != TokenCheck::valid) {
    outcome.error = github_error(401, "Bad credentials");
    return outcome;
  }
  // check returned valid, so find cannot be null here.
  outcome.identity = {true, token, state.tokens.find(token)->kind};
  return outcome;
}

AuthOutcome gitlab_auth(const SimRequest& request, const SimState& state) {
  AuthOutcome outcome;
  std::string token;
  // Sources are tried in order: PRIVATE-TOKEN, a Bearer Authorization header, then the
  // private_token and access_token query parameters; only the first present is used.
  if (const auto header = request.header("PRIVATE-TOKEN")) {
    token = *header;
  } else if (const auto authorization = request.header("Authorization")) {
    // Only "Bearer " or "bearer " is accepted; any other Authorization scheme is a 401 even when a
    // query token is present.
    if (authorization->size() < 7 ||
        !(authorization->starts_with("Bearer ") || authorization->starts_with("bearer "))) {
      outcome.error = gitlab_error(401, "Unauthorized");
      return outcome;
    }
    token = authorization->substr(7);
  } else if (const auto query_token = request.query.get("private_token")) {
    token = *query_token;
  } else if (const auto access_token = request.query.get("access_token")) {
    token = *access_token;
  }
  if (token.empty()) return outcome;
  switch (state.tokens.check(token, Provider::gitlab, state.clock_now())) {
    case TokenCheck::valid:
      outcome.identity = {true, token, state.tokens.find(token)->kind};
      return outcome;
    case TokenCheck::expired:
      outcome.error = json_response(
          401, {{"error", "invalid_token"},
                {"error_description",
                 "Token is expired. You can either do re-authorization or token refresh."}});
      return outcome;
    case TokenCheck::revoked:
      outcome.error = json_response(
          401,
          {{"error", "invalid_token"},
           {"error_description", "Token was revoked. You have to re-authorize from the user."}});
      return outcome;
    case TokenCheck::unknown:
      break;
  }
  // Unknown tokens, including another provider's, fall through to the generic 401.
  outcome.error = gitlab_error(401, "Unauthorized");
  return outcome;
}

void add_service_headers(SimResponse& response, Service service, const SimRequest& request,
                         const SimState& state, const Identity& identity, std::uint64_t serial) {
  // The request id combines the low 16 bits of the seed with the serial, so ids repeat for the
  // same seed and request order.
  char request_id[48];
  std::snprintf(request_id, sizeof request_id, "5F1D:%04llX:%06llX:%06llX:%08llX",
                static_cast<unsigned long long>(state.config.seed & 0xffff),
                static_cast<unsigned long long>(serial >> 24),
                static_cast<unsigned long long>(serial & 0xffffff),
                static_cast<unsigned long long>((serial * 2654435761ULL) & 0xffffffff));
  if (service == Service::github) {
    response.set_header("X-GitHub-Media-Type", "github.v3; format=json");
    response.set_header("X-GitHub-Api-Version-Selected", "2022-11-28");
    response.set_header("X-GitHub-Request-Id", request_id);
    response.set_header("Vary", "Accept, Authorization, Cookie, X-GitHub-OTP, Accept-Encoding");
    // Personal tokens get no scope headers, and a token missing from the registry reports empty
    // scopes.
    if (identity.authenticated && identity.kind == TokenKind::oauth) {
      const TokenGrant* grant = state.tokens.find(identity.token);
      response.set_header("X-OAuth-Scopes", grant != nullptr ? grant->scopes : "");
      response.set_header("X-Accepted-OAuth-Scopes", "");
    }
    // A Cache-Control set by the handler wins; otherwise only a successful GET is marked
    // cacheable.
    if (!response.header("Cache-Control")) {
      response.set_header("Cache-Control",
                          request.method == "GET" && response.status == 200
                              ? (identity.authenticated ? "private, max-age=60, s-maxage=60"
                                                        : "public, max-age=60, s-maxage=60")
                              : "no-cache");
    }
  } else if (service == Service::gitlab) {
    response.set_header("X-Request-Id", request_id);
    response.set_header("Vary", "Origin, Accept-Encoding");
    response.set_header("X-Content-Type-Options", "nosniff");
    if (!response.header("Cache-Control")) {
      response.set_header("Cache-Control", "max-age=0, private, must-revalidate");
    }
  }
}

void corrupt_body(SimResponse& response) {
  if (response.body.empty()) return;
  // Halving and appending a control byte and an unclosed comment leaves a truncated body with
  // stray bytes: 100 bytes become 50 plus 5.
  response.body.resize(response.body.size() / 2);
  response.body += "\x01<!--";
}

}  // namespace

Simulator::Simulator(SimConfig config) : router_(build_router()) {
  state_.config = std::move(config);
  // reset_state builds the world and credentials from the configuration just stored.
  reset_state(state_, std::nullopt);
}

std::unique_lock<std::shared_mutex> Simulator::lock_alone() {
  // Holding writer_turn_ while waiting for the exclusive lock keeps new readers out, so a steady
  // stream of readers cannot starve a writer.
  const std::lock_guard turn(writer_turn_);
  return std::unique_lock(state_mutex_);
}

std::shared_lock<std::shared_mutex> Simulator::lock_shared() {
  { const std::lock_guard turn(writer_turn_); }
  return std::shared_lock(state_mutex_);
}

std::vector<ActivityRecord> Simulator::tick() {
  // Advancing the world changes the state, so the tick runs alone.
  const auto lock = lock_alone();
  return advance(state_.world);
}

Delivery Simulator::handle(const SimRequest& request) {
  if (request.method == "OPTIONS") {
    // On a real network a preflight is a round trip of its own before the request it clears.
    long delay_ms = 0;
    // Control paths under /_sim/ answer preflights without the added latency.
    if (!request.raw_path.starts_with("/_sim/")) {
      const auto lock = lock_shared();
      delay_ms = state_.latency.fixed_ms;
    }
    return {preflight(request), delay_ms, false};
  }
  {
    const auto lock = lock_shared();
    const auto match = router_.match(request, state_);
    // Unmatched requests and read-only routes finish under the shared lock with no writable state.
    if (!match || match->route->access == Access::reads) return answer(request, match, nullptr);
  }
  // The state may have changed between the two locks: match again.
  const auto lock = lock_alone();
  return answer(request, router_.match(request, state_), &state_);
}

// Runs under the shared lock, or alone when `writable` is set. Beside the route's handler it
// only reads the state, but for the parts that are safe on their own (see SimState).
Delivery Simulator::answer(const SimRequest& request, const std::optional<Router::Match>& match,
                           SimState* writable) {
  const SimState& state = state_;
  // Without a match the service comes from the path prefix, and the route name "unmatched" is used
  // for latency and stats.
  const Service service = match ? match->route->service : service_of_path(request.raw_path);
  const std::string route_name = match ? match->route->name() : std::string("unmatched");

  // Only called where a match exists; a handler's exception becomes a 500 JSON answer instead of
  // leaving through the server.
  const auto run = [&](Identity identity,
                       const RateLimitState* budget_before = nullptr) -> SimResponse {
    try {
      RequestContext context{request, match->params, state,        std::move(identity),
                             router_, writable,      budget_before};
      return match->route->handler(context);
    } catch (const std::exception& error) {
      return json_response(500, {{"message", std::string("Simulator error: ") + error.what()}});
    }
  };

  // Control routes get no latency, faults, authentication or rate limits, and their responses are
  // not counted in the stats.
  if (service == Service::control && match) {
    SimResponse response = run({});
    add_cors(response);
    return {std::move(response), 0, false};
  }

  Delivery delivery;
  delivery.delay_ms = state.latency.for_route(route_name);
  FaultDecision faults;
  {
    // The fault generator is shared by concurrent readers, hence its own lock.
    const std::lock_guard lock(fault_mutex_);
    faults = decide_faults(state.faults, request.raw_path, state_.fault_rng);
  }
  delivery.delay_ms = std::min(delivery.delay_ms + faults.delay_ms, max_added_delay_ms);
  if (faults.delay_ms > 0) state_.stats.record_fault("delay");
  if (faults.fault) state_.stats.record_fault(fault_kind_name(faults.fault->kind));
  // A dropped request returns before authentication and is counted only as dropped, not by status.
  if (faults.fault && faults.fault->kind == FaultKind::drop) {
    state_.stats.record_dropped(route_name);
    delivery.drop_connection = true;
    return delivery;
  }

  AuthOutcome auth;
  if (service == Service::github) auth = github_auth(request, state);
  if (service == Service::gitlab) auth = gitlab_auth(request, state);

  SimResponse response;
  std::optional<RateLimitState> limits;
  const std::string credential = auth.identity.authenticated ? auth.identity.token : "anonymous";
  const std::string resource = request.raw_path == "/graphql" ? "graphql" : "core";
  // Precedence: a status fault, then a rate-limit fault, then a credential error, then an
  // unmatched path, then a missing required login; only after these is the budget charged and the
  // handler run.
  if (faults.fault && faults.fault->kind == FaultKind::status) {
    response = status_fault(service, faults.fault->value);
  } else if (faults.fault && faults.fault->kind == FaultKind::rate_limit) {
    response = rate_limit_fault(state, service, auth.identity);
  } else if (auth.error) {
    response = *auth.error;
  } else if (!match) {
    response =
        gitlab_like(service) ? gitlab_error(404, "Not Found") : github_error(404, "Not Found");
  } else if (match->route->auth == AuthRule::required && !auth.identity.authenticated) {
    response = gitlab_like(service) ? gitlab_error(401, "Unauthorized")
               : request.raw_path == "/graphql"
                   ? github_error(401, "This endpoint requires you to be authenticated.")
                   : github_error(401, "Requires authentication");
  } else {
    std::optional<RateLimits::Ticket> ticket;
    if (service == Service::github) {
      // Only GitHub requests are charged, per credential and per resource, graphql or core.
      ticket = state_.rate_limits.take(credential, resource, auth.identity.authenticated,
                                       state.clock_now());
    }
    if (ticket && !ticket->granted) {
      limits = ticket->before;
      // A refused ticket answers with the budget as it stood before, without running the handler.
      response = github_rate_limited(state, auth.identity, *limits);
    } else {
      response = run(auth.identity, ticket ? &ticket->before : nullptr);
      if (ticket) {
        // GitHub does not count a 304 against the budget.
        if (response.status == 304) state_.rate_limits.give_back(*ticket);
        // A 304 is refunded and reports the earlier budget; any other status reports the budget
        // after this request.
        limits = response.status == 304 ? ticket->before : ticket->after;
      }
      // A malformed fault corrupts only a handler's answer, never an error produced above.
      if (faults.fault && faults.fault->kind == FaultKind::malformed) corrupt_body(response);
    }
  }
  // Handlers that set their own rate headers keep them.
  if (limits && !response.header("X-RateLimit-Limit")) add_github_rate_headers(response, *limits);
  // The serial grows once per answered request, so dropped, control and preflight requests use no
  // id.
  add_service_headers(response, service, request, state, auth.identity, ++state_.request_serial);
  add_cors(response);
  state_.stats.record(route_name, response.status);
  delivery.response = std::move(response);
  return delivery;
}

}  // namespace notewell::sim
