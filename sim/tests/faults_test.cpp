/*
 * Unit tests for parse_fault_plan and decide_faults. They cover every rule kind with shares,
 * percentages and path prefixes, a list of texts the grammar must reject, and how a decision sums
 * delays and picks one terminal fault. They also check the share-driven firing rate with a seeded
 * Prng, and run fuzzed plans built from grammar tokens.
 */
#include "control/faults.hpp"

#include <gtest/gtest.h>

namespace notewell::sim {
namespace {

TEST(FaultPlan, ParsesEveryKind) {
  // Spaces around rules are trimmed, "5%" becomes a share of 0.05, and a share of 0 is still
  // accepted as a rule.
  const auto parsed =
      parse_fault_plan(" status=503:0.1, drop:5%@/api/v4 ,delay=800:1,malformed:0,ratelimit:100%");
  ASSERT_TRUE(parsed) << parsed.error().message;
  const auto& rules = parsed.value().rules;
  ASSERT_EQ(rules.size(), 5u);
  EXPECT_EQ(rules[0].kind, FaultKind::status);
  EXPECT_EQ(rules[0].value, 503);
  EXPECT_DOUBLE_EQ(rules[0].share, 0.1);
  EXPECT_EQ(rules[1].kind, FaultKind::drop);
  EXPECT_DOUBLE_EQ(rules[1].share, 0.05);
  EXPECT_EQ(rules[1].path_prefix, "/api/v4");
  EXPECT_EQ(rules[2].kind, FaultKind::delay);
  EXPECT_EQ(rules[2].value, 800);
  EXPECT_EQ(rules[3].kind, FaultKind::malformed);
  EXPECT_EQ(rules[4].kind, FaultKind::rate_limit);
  EXPECT_DOUBLE_EQ(rules[4].share, 1.0);
  EXPECT_TRUE(parse_fault_plan("").value().rules.empty());
  // An empty or all-blank plan is valid and gives no rules.
  EXPECT_TRUE(parse_fault_plan("   ").value().rules.empty());
}

TEST(FaultPlan, RejectsMalformedRules) {
  // Rejected: a status with no code or one outside the error range, delays of 0 or 70000, a value
  // on drop, a missing or out-of-range share, nan, exponent or double-dot numbers, an unknown
  // kind, a prefix without a leading slash, and an empty rule from a leading, trailing or doubled
  // comma.
  for (const char* text :
       {"status:0.1", "status=200:0.1", "status=600:1", "status=abc:1",
        "delay=0:1",  "delay=70000:1",  "drop=3:1",     "drop",
        "drop:",      "drop:1.5",       "drop:-0.1",    "drop:101%",
        "drop:nan",   "drop:1e-1",      "drop:0.1.2",   "explode:1",
        "drop:1@api", "status=503:1,",  ",drop:1",      "drop:1,,status=500:1"}) {
    const auto parsed = parse_fault_plan(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_FALSE(parsed.error().message.empty()) << text;
  }
}

TEST(FaultPlan, DecisionsFollowShareAndPath) {
  Prng rng(1);
  // For "/api/v4/user" both delay rules match, giving 20 + 30 = 50 ms, while status and drop both
  // match and the earlier status rule is chosen. For "/user" only the unprefixed delay of 20 and
  // the drop match.
  const auto plan = parse_fault_plan("delay=20:1,delay=30:1@/api,status=502:1@/api,drop:1").value();
  const FaultDecision api = decide_faults(plan, "/api/v4/user", rng);
  EXPECT_EQ(api.delay_ms, 50);
  ASSERT_TRUE(api.fault);
  EXPECT_EQ(api.fault->kind, FaultKind::status);  // the first terminal rule wins
  const FaultDecision other = decide_faults(plan, "/user", rng);
  EXPECT_EQ(other.delay_ms, 20);
  ASSERT_TRUE(other.fault);
  EXPECT_EQ(other.fault->kind, FaultKind::drop);

  const auto never = parse_fault_plan("status=500:0").value();
  const auto half = parse_fault_plan("status=500:0.5").value();
  // Share 0 must never fire. Share 0.5 over 1000 draws must land between 350 and 650, and the
  // fixed seed keeps the count the same on every run.
  int fired = 0;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_FALSE(decide_faults(never, "/user", rng).fault);
    fired += decide_faults(half, "/user", rng).fault ? 1 : 0;
  }
  EXPECT_GT(fired, 350);
  EXPECT_LT(fired, 650);
}

// Random plans made of the grammar's characters never crash the parser, and every accepted
// rule is within bounds.
TEST(FaultPlan, FuzzedPlansAreHandled) {
  Prng rng(99);
  const std::string pieces[] = {"status", "delay", "drop", "malformed", "ratelimit", "=",
                                ":",      "@",     "/",    ",",         "%",         ".",
                                "0",      "1",     "5",    "503",       " ",         "x"};
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const auto count = rng.below(12);
    for (std::uint64_t j = 0; j < count; ++j) text += pieces[rng.below(std::size(pieces))];
    const auto parsed = parse_fault_plan(text);
    // Rejected plans are acceptable; only the rules of accepted plans are checked against their
    // bounds.
    if (!parsed) continue;
    for (const auto& rule : parsed.value().rules) {
      EXPECT_GE(rule.share, 0.0) << text;
      EXPECT_LE(rule.share, 1.0) << text;
      if (rule.kind == FaultKind::status) {
        // Status codes from accepted plans must lie in 400–599, matching the rejection of 200 and
        // 600 above.
        EXPECT_TRUE(rule.value >= 400 && rule.value <= 599) << text;
      }
    }
  }
}

}  // namespace
}  // namespace notewell::sim
