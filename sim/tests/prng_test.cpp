/*
 * Tests for the seeded Prng: one seed always gives one stream, draws stay inside their bounds, and
 * a forked child draws from its own stream.
 */
#include "prng.hpp"

#include <gtest/gtest.h>

#include <set>

namespace notewell::sim {
namespace {

TEST(Prng, SameSeedSameSequenceOtherSeedOtherSequence) {
  Prng a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto value = a.next();
    ASSERT_EQ(value, b.next());
    // One differing draw out of 100 from seed 43 is enough to pass.
    differs = differs || value != c.next();
  }
  EXPECT_TRUE(differs);
}

TEST(Prng, BoundsHoldAndEveryValueComesUp) {
  Prng rng(9);
  std::set<std::int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    // Both ends are inclusive, so 2000 draws must show all seven values.
    const auto value = rng.between(-3, 3);
    ASSERT_GE(value, -3);
    ASSERT_LE(value, 3);
    seen.insert(value);
    ASSERT_LT(rng.below(7), 7u);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(rng.below(0), 0u);
  EXPECT_FALSE(rng.chance(0.0));
  EXPECT_TRUE(rng.chance(1.0));
}

TEST(Prng, ForkedStreamsDoNotShiftEachOther) {
  Prng parent_a(5), parent_b(5);
  Prng child = parent_a.fork(1);
  // This fork is discarded, so parent_b moves its own state just as parent_a's fork did.
  parent_b.fork(1);
  for (int i = 0; i < 10; ++i) child.next();
  EXPECT_EQ(parent_a.next(), parent_b.next());
}

}  // namespace
}  // namespace notewell::sim
