#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace notewell::sim {

// Requests by route and final status; a dropped connection counts under "dropped". Safe to use
// from many threads.
class RequestStats {
 public:
  void record(const std::string& route, int status);
  void record_dropped(const std::string& route);
  void record_fault(std::string_view kind);
  void clear();
  std::uint64_t total() const;
  std::uint64_t count(const std::string& route, const std::string& status) const;
  nlohmann::ordered_json to_json() const;

 private:
  mutable std::mutex mutex_;
  std::uint64_t total_ = 0;
  std::map<std::string, std::map<std::string, std::uint64_t>> by_route_;
  std::map<std::string, std::uint64_t, std::less<>> faults_;
};

}  // namespace notewell::sim
