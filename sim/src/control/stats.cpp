/*
 * Counts requests per route and status text, and fault firings by kind, all under one mutex.
 * total_ grows with record and record_dropped but not with record_fault, so a faulted request
 * counts once as a request, under its final status or "dropped".
 */
#include "control/stats.hpp"

namespace notewell::sim {

void RequestStats::record(const std::string& route, int status) {
  // The status text is built before the lock so the critical section holds no allocation for it.
  std::string status_text = std::to_string(status);
  std::lock_guard lock(mutex_);
  ++total_;
  ++by_route_[route][std::move(status_text)];
}

void RequestStats::record_dropped(const std::string& route) {
  std::lock_guard lock(mutex_);
  ++total_;
  ++by_route_[route]["dropped"];
}

void RequestStats::record_fault(std::string_view kind) {
  std::lock_guard lock(mutex_);
  auto found = faults_.find(kind);
  // faults_ uses std::less<>, so find takes the string_view directly; a std::string key is made
  // only on a kind's first firing.
  if (found == faults_.end()) found = faults_.emplace(std::string(kind), 0).first;
  ++found->second;
}

void RequestStats::clear() {
  std::lock_guard lock(mutex_);
  total_ = 0;
  by_route_.clear();
  faults_.clear();
}

std::uint64_t RequestStats::total() const {
  std::lock_guard lock(mutex_);
  return total_;
}

std::uint64_t RequestStats::count(const std::string& route, const std::string& status) const {
  std::lock_guard lock(mutex_);
  const auto found = by_route_.find(route);
  // A route or status never recorded reads as 0, and looking it up creates no entry.
  if (found == by_route_.end()) return 0;
  const auto by_status = found->second.find(status);
  return by_status == found->second.end() ? 0 : by_status->second;
}

nlohmann::ordered_json RequestStats::to_json() const {
  std::lock_guard lock(mutex_);
  nlohmann::ordered_json routes = nlohmann::ordered_json::object();
  for (const auto& [route, statuses] : by_route_) {
    // A route's total is summed from its per-status counts at report time, "dropped" included.
    std::uint64_t route_total = 0;
    nlohmann::ordered_json by_status = nlohmann::ordered_json::object();
    for (const auto& [status, count] : statuses) {
      by_status[status] = count;
      route_total += count;
    }
    routes[route] = {{"total", route_total}, {"by_status", by_status}};
  }
  nlohmann::ordered_json faults = nlohmann::ordered_json::object();
  for (const auto& [kind, count] : faults_) faults[kind] = count;
  // Built entirely under the lock, so total, routes and faults come from one consistent moment.
  return {{"total", total_}, {"routes", routes}, {"faults", faults}};
}

}  // namespace notewell::sim
