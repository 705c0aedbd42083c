#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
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
// first use (5000 with a token, 60 without). Safe to use from many threads.
class RateLimits {
 private:
  using Key = std::pair<std::string, std::string>;
  struct Window {
    TimeMs start = 0;
    std::int64_t used = 0;
  };

 public:
  // One request taken from a budget before it is answered, so that requests answered side by
  // side never spend more than the budget holds.
  struct Ticket {
    bool granted = false;
    RateLimitState before;  // the budget as the request found it
    RateLimitState after;   // after spending (granted only)

   private:
    friend class RateLimits;
    Key key;
    TimeMs window_start = 0;
    bool renewed = false;  // the request began the window
    std::optional<Window> replaced;
  };

  // Spends one request unless the budget is used up (then not granted, nothing spent).
  Ticket take(const std::string& credential, const std::string& resource, bool authenticated,
              TimeMs now);
  // Returns a granted request that is not to count (a 304), as if it had never been taken.
  void give_back(const Ticket& ticket);
  // The state without spending, for GET /rate_limit.
  RateLimitState peek(const std::string& credential, const std::string& resource,
                      bool authenticated, TimeMs now) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::map<Key, Window> windows_;
};

}  // namespace notewell::sim
