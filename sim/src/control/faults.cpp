/*
 * Parses fault-plan text into FaultRules and decides, for each request, which of them fire.
 * parse_fault_plan splits on commas and takes each rule apart from the outside in: first the "@"
 * path prefix, then the share after the last ":", then an optional "=" value, and last the kind
 * name looked up in kinds. decide_faults walks the rules in plan order, drawing from the caller's
 * Prng, so the outcome depends on rule order and on the generator's sequence.
 */
#include "control/faults.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace notewell::sim {
namespace {

// Only spaces and tabs are trimmed; other whitespace stays and makes a rule fail to parse.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<int> parse_int(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing characters, so "503x" is not a number.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// "0.25", "1", "25%": the share of requests, 0 to 1.
std::optional<double> parse_share(std::string_view text) {
  const bool percent = text.ends_with('%');
  if (percent) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // Plain decimal digits and one dot only: no signs, exponents or "nan".
  int dots = 0;
  for (const char c : text) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  // "5." and ".5" pass, while "." alone and "1.2.3" are rejected.
  if (dots > 1 || text == ".") return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  // "25%" becomes 0.25; "150%" becomes 1.5 and fails the range check that follows.
  if (percent) value /= 100.0;
  if (value < 0.0 || value > 1.0) return std::nullopt;
  return value;
}

struct KindName {
  FaultKind kind;
  std::string_view name;
  bool needs_value;
};
// needs_value marks kinds that require "=VALUE". The rate_limit kind is spelled "ratelimit" in
// plan text.
constexpr std::array<KindName, 5> kinds = {{
    {FaultKind::status, "status", true},
    {FaultKind::delay, "delay", true},
    {FaultKind::drop, "drop", false},
    {FaultKind::malformed, "malformed", false},
    {FaultKind::rate_limit, "ratelimit", false},
}};

Error fail(std::string message) { return {std::move(message)}; }

}  // namespace

std::string_view fault_kind_name(FaultKind kind) {
  for (const auto& entry : kinds) {
    if (entry.kind == kind) return entry.name;
  }
  // Every FaultKind is listed in kinds, so this fallback is reached only by a value outside the
  // enum.
  return "status";
}

Result<FaultPlan> parse_fault_plan(std::string_view text) {
  FaultPlan plan;
  // The text is kept trimmed for reporting; blank text returns a plan with no rules.
  plan.text = std::string(trim(text));
  if (plan.text.empty()) return plan;
  std::string_view rest = plan.text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // With no comma left, substr(0, npos) takes the rest as the last rule. A doubled or trailing
    // comma yields an empty rule and fails the whole plan.
    const std::string_view rule_text = trim(rest.substr(0, comma));
    if (rule_text.empty()) return fail("empty rule");
    FaultRule rule;

    std::string_view body = rule_text;
    // The first "@" splits off the prefix before any ":" or "=" is looked for, so whatever follows
    // it belongs to the path prefix.
    if (const std::size_t at = body.find('@'); at != std::string_view::npos) {
      rule.path_prefix = std::string(trim(body.substr(at + 1)));
      body = trim(body.substr(0, at));
      if (!rule.path_prefix.starts_with('/')) {
        return fail("path prefix must start with \"/\": " + std::string(rule_text));
      }
    }
    // The last colon separates the share: "status=503:0.1@/api" leaves body "status=503:0.1" and
    // share "0.1".
    const std::size_t colon = body.rfind(':');
    if (colon == std::string_view::npos) {
      return fail("missing \":SHARE\" in " + std::string(rule_text));
    }
    const auto share = parse_share(trim(body.substr(colon + 1)));
    if (!share) return fail("share must be 0..1 or 0%..100%: " + std::string(rule_text));
    rule.share = *share;

    // "status=503" splits into head "status" and value "503"; without "=", value_text stays empty.
    std::string_view head = trim(body.substr(0, colon));
    std::string_view value_text;
    const std::size_t equals = head.find('=');
    if (equals != std::string_view::npos) {
      value_text = trim(head.substr(equals + 1));
      head = trim(head.substr(0, equals));
    }
    const KindName* kind = nullptr;
    for (const auto& entry : kinds) {
      // Names match exactly and case-sensitively.
      if (entry.name == head) kind = &entry;
    }
    if (kind == nullptr) return fail("unknown fault kind: " + std::string(head));
    rule.kind = kind->kind;
    if (kind->needs_value) {
      const auto value = parse_int(value_text);
      if (!value) return fail(std::string(head) + " needs a number: " + std::string(rule_text));
      if (rule.kind == FaultKind::status && (*value < 400 || *value > 599)) {
        return fail("status must be 400..599: " + std::string(rule_text));
      }
      if (rule.kind == FaultKind::delay && (*value < 1 || *value > 60000)) {
        return fail("delay must be 1..60000 ms: " + std::string(rule_text));
      }
      rule.value = *value;
    } else if (equals != std::string_view::npos) {
      return fail(std::string(head) + " takes no value: " + std::string(rule_text));
    }
    plan.rules.push_back(std::move(rule));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return plan;
}

// Rules with a path prefix apply only to paths starting with it.
// "delay=800:1,delay=200:1,status=503:1" gives delay_ms 1000 and the status 503 rule as the fault.
FaultDecision decide_faults(const FaultPlan& plan, std::string_view path, Prng& rng) {
  FaultDecision decision;
  for (const FaultRule& rule : plan.rules) {
    if (!rule.path_prefix.empty() && !path.starts_with(rule.path_prefix)) continue;
    // Once a non-delay fault is chosen, later non-delay rules are skipped before rng.chance, so
    // they draw nothing from the generator; delay rules still draw.
    if (rule.kind != FaultKind::delay && decision.fault) continue;
    if (!rng.chance(rule.share)) continue;
    if (rule.kind == FaultKind::delay) {
      decision.delay_ms += rule.value;
    } else {
      decision.fault = rule;
    }
  }
  return decision;
}

}  // namespace notewell::sim
