/*
 * Tests for parse_version's strict grammar and for is_newer's ordering, driven only through the
 * public functions.
 */
#include "core/updater_version.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace notewell::updater {
namespace {

TEST(ParseVersion, ReadsCorePreReleaseAndDropsBuildMetadata) {
  // Build metadata leaves no trace in the Version, and the largest uint64 is accepted as a core
  // number.
  EXPECT_EQ(parse_version("0.17.6"), (Version{0, 17, 6, {}}));
  EXPECT_EQ(parse_version("v1.10.0"), (Version{1, 10, 0, {}}));
  EXPECT_EQ(parse_version("2.0.0-rc.1+build.5"), (Version{2, 0, 0, {"rc", "1"}}));
  EXPECT_EQ(parse_version("1.0.0+20261213"), (Version{1, 0, 0, {}}));
  EXPECT_EQ(parse_version("18446744073709551615.0.0")->major, 18446744073709551615ULL);
}

TEST(ParseVersion, RefusesGarbage) {
  // Covers too few or too many core parts, leading zeros, empty or badly formed identifiers,
  // surrounding whitespace, a wrong or doubled "v", 2^64 overflow and a trailing newline.
  for (const char* text : {"",
                           "v",
                           "1",
                           "1.2",
                           "1.2.3.4",
                           "01.2.3",
                           "1.02.3",
                           "1.2.03",
                           "1.2.3-",
                           "1.2.3-rc..1",
                           "1.2.3-01",
                           "1.2.3+",
                           "1.2.3+a..b",
                           "1.2.3-rc_1",
                           " 1.2.3",
                           "1.2.3 ",
                           "V1.2.3",
                           "vv1.2.3",
                           "1.-2.3",
                           "+1.2.3",
                           "1.2.x",
                           "18446744073709551616.0.0",
                           "1.2.3-rc.1\n",
                           "latest"}) {
    EXPECT_FALSE(parse_version(text)) << text;
  }
}

TEST(CompareVersions, FollowsSemanticVersionPrecedence) {
  // Each entry orders strictly below the next.
  const std::vector<const char*> ascending = {
      "0.9.9",      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
      "1.0.0",      "1.0.1",        "1.9.9",         "1.10.0",
      "2.0.0-0",    "2.0.0",        "10.0.0"};
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    // Each neighbouring pair is checked in both directions, so an ordering that ties or flips
    // would fail.
    EXPECT_TRUE(is_newer(ascending[i + 1], ascending[i]))
        << ascending[i + 1] << " > " << ascending[i];
    EXPECT_FALSE(is_newer(ascending[i], ascending[i + 1]))
        << ascending[i] << " < " << ascending[i + 1];
  }
}

// Differing build metadata or a leading "v" does not make a version newer, and a side that cannot
// be parsed makes the answer false.
TEST(CompareVersions, EqualVersionsAndUnreadableOnesAreNeverNewer) {
  EXPECT_FALSE(is_newer("0.17.6", "0.17.6"));
  EXPECT_FALSE(is_newer("0.17.6+other-build", "0.17.6"));
  EXPECT_FALSE(is_newer("v0.17.6", "0.17.6"));
  EXPECT_FALSE(is_newer("99.0", "0.17.6"));
  EXPECT_FALSE(is_newer("1.0.0", "garbage"));
}

}  // namespace
}  // namespace notewell::updater
