#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "time_format.hpp"

namespace notewell::sim {

struct RateLimitState {
  std::int64_t limit = 0;
  std::int64_t remaining = 0;
  std::int64_t used = 0;
  std::int64_t reset_epoch_seconds = 0;
  std::string resource;
};

// GitHub's primary rate limit: a budget per credential and resource for an hour from its
// first use (5000 with a token, 60 without).
class RateLimits {
 public:
  // Spends one request; `exhausted` when the budget was already used up.
  RateLimitState spend(const std::string& credential, const std::string& resource,
                       bool authenticated, TimeMs now, bool& exhausted);
  // The state without spending, for GET /rate_limit.
  RateLimitState peek(const std::string& credential, const std::string& resource,
                      bool authenticated, TimeMs now) const;
  void clear() { windows_.clear(); }

 private:
  struct Window {
    TimeMs start = 0;
    std::int64_t used = 0;
  };
  std::map<std::pair<std::string, std::string>, Window> windows_;
};

}  // namespace notewell::sim
