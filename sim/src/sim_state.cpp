/*
 * Rebuilds a simulator state from its configuration and guards write access for request handlers.
 */
#include "sim_state.hpp"

#include <stdexcept>

namespace notewell::sim {

void reset_state(SimState& state, std::optional<std::uint64_t> seed) {
  if (seed) state.config.seed = *seed;
  const SimConfig& config = state.config;
  state.urls = UrlLayout{config.base_url};
  state.world = make_world(WorldConfig{config.seed, config.start, config.tick_step});
  // The registry is rebuilt too, so every token, code and refresh token issued before the reset is
  // gone.
  state.tokens = TokenRegistry(config.seed);
  const auto add = [&](const std::string& token, Provider provider, TokenKind kind,
                       std::string scopes) {
    // Empty configured tokens are skipped, so an unset credential is never registered.
    if (!token.empty()) state.tokens.add(token, {provider, kind, std::move(scopes), {}, false});
  };
  add(config.github_token, Provider::github, TokenKind::oauth, "notifications, read:user, repo");
  add(config.github_pat, Provider::github, TokenKind::personal, "");
  add(config.gitlab_token, Provider::gitlab, TokenKind::oauth, "read_api read_user");
  add(config.gitlab_pat, Provider::gitlab, TokenKind::personal, "read_api read_user");
  if (!config.gitlab_refresh_token.empty()) {
    // The refresh token is tied to the configured access token, which a refresh will then revoke.
    state.tokens.add_gitlab_refresh_token(config.gitlab_refresh_token, config.gitlab_token);
  }
  state.rate_limits.clear();
  state.latency = LatencyConfig{config.latency_ms, {}};
  state.faults = config.faults;
  state.stats.clear();
  // The fault generator is reseeded too, so the same seed and the same requests replay the same
  // faults.
  state.fault_rng = Prng(config.seed ^ 0x6661756c7473ULL);
  state.sign_ins.clear();
  state.request_serial = 0;
}

SimState& RequestContext::write() const {
  if (writable == nullptr) {
    throw std::logic_error("a read-only route tried to change the state");
  }
  return *writable;
}

}  // namespace notewell::sim
