#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace notewell::sim {

// Added response time: one value for every request, or a value of its own for a route
// (by the route names the stats report).
struct LatencyConfig {
  long fixed_ms = 0;
  std::map<std::string, long> by_route;

  long for_route(const std::string& route) const;
  nlohmann::ordered_json to_json() const;
  // {"fixed_ms": 100, "routes": {"GET /notifications": 800}}; an error when the document does
  // not have that shape or a value is out of 0..60000.
  static Result<LatencyConfig> from_json(const nlohmann::json& document);
};

}  // namespace notewell::sim
