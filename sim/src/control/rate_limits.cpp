/*
 * Keeps one spending window per (credential, resource) key, all under one mutex. take checks and
 * spends in a single locked step, give_back undoes a granted ticket, and peek reports a budget
 * without changing it. A window lapses one hour after its start, which only take or peek notices
 * when they next see the key.
 */
#include "control/rate_limits.hpp"

namespace notewell::sim {
namespace {

std::int64_t limit_for(bool authenticated) { return authenticated ? 5000 : 60; }

RateLimitState state_of(std::int64_t limit, std::int64_t used, TimeMs start,
                        const std::string& resource) {
  RateLimitState state;
  state.limit = limit;
  state.used = used;
  // Remaining never goes below 0, even when used exceeds the limit.
  state.remaining = used >= limit ? 0 : limit - used;
  // The reset is the window's end, in whole seconds, rounded down.
  state.reset_epoch_seconds = (start + one_hour) / one_second;
  state.resource = resource;
  return state;
}

}  // namespace

RateLimits::Ticket RateLimits::take(const std::string& credential, const std::string& resource,
                                    bool authenticated, TimeMs now) {
  const std::int64_t limit = limit_for(authenticated);
  Ticket ticket;
  ticket.key = {credential, resource};
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(ticket.key);
  // A window is live while now < start + one_hour; at exactly start + one_hour, a new window
  // begins.
  if (found != windows_.end() && now < found->second.start + one_hour) {
    const Window& window = found->second;
    ticket.before = state_of(limit, window.used, window.start, resource);
    // Used up: the ticket carries the state as found, is not granted, and nothing is spent.
    if (window.used >= limit) return ticket;
  } else {
    ticket.before = state_of(limit, 0, now, resource);
    ticket.renewed = true;
    // The expired window is kept in the ticket so that give_back can restore it.
    if (found != windows_.end()) ticket.replaced = found->second;
  }
  // operator[] creates the entry for a key seen for the first time.
  Window& window = windows_[ticket.key];
  if (ticket.renewed) window = Window{now, 0};
  ++window.used;
  ticket.granted = true;
  ticket.window_start = window.start;
  ticket.after = state_of(limit, window.used, window.start, resource);
  return ticket;
}

void RateLimits::give_back(const Ticket& ticket) {
  // Tickets that were not granted spent nothing and are ignored.
  if (!ticket.granted) return;
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(ticket.key);
  // Cleared or renewed meanwhile: the request's window is gone.
  if (found == windows_.end() || found->second.start != ticket.window_start) return;
  Window& window = found->second;
  if (ticket.renewed && window.used == 1) {
    // Nothing else was spent in the window this request began: put back what it replaced.
    if (ticket.replaced) {
      window = *ticket.replaced;
    } else {
      windows_.erase(found);
    }
  } else if (window.used > 0) {
    // The check keeps used from going below zero.
    --window.used;
  }
}

void RateLimits::clear() {
  std::lock_guard lock(mutex_);
  windows_.clear();
}

RateLimitState RateLimits::peek(const std::string& credential, const std::string& resource,
                                bool authenticated, TimeMs now) const {
  std::lock_guard lock(mutex_);
  const auto found = windows_.find({credential, resource});
  // The same expiry test as take, so an expired window reads as a fresh, unspent budget starting
  // now.
  if (found == windows_.end() || now >= found->second.start + one_hour) {
    return state_of(limit_for(authenticated), 0, now, resource);
  }
  return state_of(limit_for(authenticated), found->second.used, found->second.start, resource);
}

}  // namespace notewell::sim
