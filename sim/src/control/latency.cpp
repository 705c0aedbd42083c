/*
 * Validates and reports the added-latency config; for_route resolves a route's delay from its own
 * entry, falling back to fixed_ms.
 */
#include "control/latency.hpp"

namespace notewell::sim {
namespace {

constexpr long max_latency_ms = 60000;

bool valid_ms(const nlohmann::json& value) {
  // Only integers from 0 to 60000 pass; floats, strings and negatives are rejected.
  return value.is_number_integer() && value.get<long>() >= 0 && value.get<long>() <= max_latency_ms;
}

}  // namespace

long LatencyConfig::for_route(const std::string& route) const {
  const auto found = by_route.find(route);
  // A route listed with 0 gets 0, not fixed_ms.
  return found == by_route.end() ? fixed_ms : found->second;
}

nlohmann::ordered_json LatencyConfig::to_json() const {
  nlohmann::ordered_json routes = nlohmann::ordered_json::object();
  for (const auto& [route, ms] : by_route) routes[route] = ms;
  return {{"fixed_ms", fixed_ms}, {"routes", routes}};
}

// Missing keys keep their defaults, so {} gives fixed_ms 0 and no routes. The first invalid value
// fails the whole document, and route names are not checked against known routes.
Result<LatencyConfig> LatencyConfig::from_json(const nlohmann::json& document) {
  if (!document.is_object()) return Error{"expected an object with fixed_ms and routes"};
  LatencyConfig config;
  if (const auto fixed = document.find("fixed_ms"); fixed != document.end()) {
    if (!valid_ms(*fixed)) return Error{"fixed_ms must be an integer from 0 to 60000"};
    config.fixed_ms = fixed->get<long>();
  }
  if (const auto routes = document.find("routes"); routes != document.end()) {
    if (!routes->is_object()) {
      return Error{"routes must be an object of route name to milliseconds"};
    }
    for (const auto& [route, ms] : routes->items()) {
      if (!valid_ms(ms)) {
        return Error{"latency of " + route + " must be an integer from 0 to 60000"};
      }
      config.by_route[route] = ms.get<long>();
    }
  }
  return config;
}

}  // namespace notewell::sim
