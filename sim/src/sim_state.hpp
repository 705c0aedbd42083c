#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "control/faults.hpp"
#include "control/latency.hpp"
#include "control/rate_limits.hpp"
#include "control/stats.hpp"
#include "http/router.hpp"
#include "oauth/token_registry.hpp"
#include "url_layout.hpp"
#include "world/world.hpp"

namespace notewell::sim {

struct SimConfig {
  std::uint64_t seed = 1;
  // The world's clock at start; everything in the world derives from it and the ticks.
  TimeMs start = 0;
  TimeMs tick_step = one_minute;
  std::string base_url = "http://127.0.0.1:0";
  // Wall clock for what is not world content: token expiry, rate-limit windows, read marks.
  std::function<TimeMs()> clock;

  std::string github_token;
  std::string github_pat;
  std::string gitlab_token;
  std::string gitlab_refresh_token;
  std::string gitlab_pat;
  // The organisation owning the private repository restricts OAuth apps: only the personal
  // access token reads it.
  bool private_repo_needs_pat = false;

  std::string oauth_client_id = "notewell-site";
  std::string oauth_client_secret;  // empty: any secret is accepted
  // Where the companion website's sign-in sends the browser at the end (its "/deeplink" or
  // "/dashboard" page); empty: the simulator's own stand-in pages under "/site".
  std::string ui_url;

  long latency_ms = 0;
  FaultPlan faults;
};

struct PendingSignIn {
  Provider provider = Provider::github;
  bool from_app = false;
  std::string code_verifier;
  TimeMs started = 0;
};

// Everything a request may read or change; guarded by the simulator's lock. Requests that only
// read share it, and what they still change is safe on its own: the stats and rate limits lock
// themselves, the serial is atomic and the fault generator has a lock of its own.
struct SimState {
  SimConfig config;
  UrlLayout urls;
  World world;
  TokenRegistry tokens{1};
  RateLimits rate_limits;
  LatencyConfig latency;
  FaultPlan faults;
  RequestStats stats;
  Prng fault_rng{1};
  std::map<std::string, PendingSignIn, std::less<>> sign_ins;
  std::atomic<std::uint64_t> request_serial = 0;

  TimeMs clock_now() const { return config.clock ? config.clock() : world.now; }
  // For changes the user makes (read marks): never before the world's own clock.
  TimeMs content_now() const { return std::max(world.now, clock_now()); }
};

// Builds the world, credentials, latency and faults afresh from the configuration.
void reset_state(SimState& state, std::optional<std::uint64_t> seed);

struct Identity {
  bool authenticated = false;
  std::string token;
  TokenKind kind = TokenKind::oauth;
};

// What a handler sees. `state` is read-only; a route declared Access::writes runs alone and
// changes the state through write().
struct RequestContext {
  const SimRequest& request;
  const RouteParams& params;
  const SimState& state;
  Identity identity;
  const Router& router;
  SimState* writable = nullptr;
  // The rate-limit budget this request is charged to, as the request found it: the budget
  // itself already counts the request.
  const RateLimitState* budget_before = nullptr;

  // Throws std::logic_error for a route declared Access::reads.
  SimState& write() const;
};

}  // namespace notewell::sim
