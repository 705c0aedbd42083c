#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "prng.hpp"

namespace notewell::sim {

enum class FaultKind { status, delay, drop, malformed, rate_limit };

// One rule of a fault plan: KIND[=VALUE]:SHARE[@PATH_PREFIX], e.g. "status=503:0.1",
// "drop:5%@/api/v4", "delay=800:0.25", "malformed:0.02", "ratelimit:1".
struct FaultRule {
  FaultKind kind = FaultKind::status;
  int value = 0;       // status code or delay in milliseconds
  double share = 0.0;  // of the matching requests, 0 to 1
  std::string path_prefix;
};

struct FaultPlan {
  std::vector<FaultRule> rules;
  std::string text;  // as given, for reporting back
};

// Rules are separated by ","; an empty or blank text gives no rules.
Result<FaultPlan> parse_fault_plan(std::string_view text);

struct FaultDecision {
  long delay_ms = 0;
  std::optional<FaultRule> fault;  // the first status, drop, malformed or ratelimit rule to fire
};

// Every delay rule that fires adds its delay; of the other rules the first one that fires wins.
FaultDecision decide_faults(const FaultPlan& plan, std::string_view path, Prng& rng);

std::string_view fault_kind_name(FaultKind kind);

}  // namespace notewell::sim
