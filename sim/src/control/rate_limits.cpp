#include "control/rate_limits.hpp"

namespace notewell::sim {
namespace {

std::int64_t limit_for(bool authenticated) { return authenticated ? 5000 : 60; }

RateLimitState state_of(std::int64_t limit, std::int64_t used, TimeMs start,
                        const std::string& resource) {
  RateLimitState state;
  state.limit = limit;
  state.used = used;
  state.remaining = used >= limit ? 0 : limit - used;
  state.reset_epoch_seconds = (start + one_hour) / one_second;
  state.resource = resource;
  return state;
}

}  // namespace

RateLimitState RateLimits::spend(const std::string& credential, const std::string& resource,
                                 bool authenticated, TimeMs now, bool& exhausted) {
  Window& window = windows_[{credential, resource}];
  if (window.start == 0 || now >= window.start + one_hour) window = Window{now, 0};
  const std::int64_t limit = limit_for(authenticated);
  exhausted = window.used >= limit;
  if (!exhausted) ++window.used;
  return state_of(limit, window.used, window.start, resource);
}

RateLimitState RateLimits::peek(const std::string& credential, const std::string& resource,
                                bool authenticated, TimeMs now) const {
  const auto found = windows_.find({credential, resource});
  if (found == windows_.end() || now >= found->second.start + one_hour) {
    return state_of(limit_for(authenticated), 0, now, resource);
  }
  return state_of(limit_for(authenticated), found->second.used, found->second.start, resource);
}

}  // namespace notewell::sim
