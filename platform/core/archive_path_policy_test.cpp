/*
 * Table tests for the archive path rules: each row gives an input and what normalize_entry_path or
 * symlink_stays_inside must return, and a failure prints the input.
 */
#include "core/archive_path_policy.hpp"

#include <gtest/gtest.h>

namespace notewell::updater {
namespace {

TEST(NormalizeEntryPath, CleansHarmlessNames) {
  // Rows show the cleaning: repeated slashes and "." parts go, names that only begin with ".." are
  // kept, and "." or "./" give the empty string.
  const struct {
    std::string_view name;
    std::string_view clean;
  } cases[] = {
      {"notewell/bin/notewell", "notewell/bin/notewell"},
      {"./notewell/", "notewell"},
      {"notewell//lib/./x.so", "notewell/lib/x.so"},
      {"..notewell/...", "..notewell/..."},
      {".", ""},
      {"./", ""},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(normalize_entry_path(test.name, 1024), test.clean) << test.name;
  }
}

TEST(NormalizeEntryPath, RefusesNamesThatCouldLeaveTheFolder) {
  // Each row is refused either by plain_relative (empty, leading slash, backslash, NUL) or by a
  // ".." part; "a\0b" needs its explicit length to keep the NUL.
  for (const std::string_view name :
       {std::string_view(""), std::string_view("/etc/passwd"), std::string_view("//x"),
        std::string_view(".."), std::string_view("../x"), std::string_view("a/../../x"),
        std::string_view("a/.."), std::string_view("a/b/../c"), std::string_view("..\\x"),
        std::string_view("a\\b"), std::string_view("a\0b", 3)}) {
    EXPECT_FALSE(normalize_entry_path(name, 1024)) << name;
  }
  // The limit is inclusive: 1024 characters pass, 1025 do not.
  EXPECT_TRUE(normalize_entry_path(std::string(1024, 'a'), 1024));
  EXPECT_FALSE(normalize_entry_path(std::string(1025, 'a'), 1024));
}

TEST(SymlinkStaysInside, AcceptsOnlyTargetsThatCannotClimbOut) {
  // Links under "app/lib/" have depth 2, so two leading climbs pass and a third fails; "top" has
  // depth 0; a ".." after a name and an empty link path are refused.
  const struct {
    std::string_view link;
    std::string_view target;
    bool inside;
  } cases[] = {
      {"app/lib/libx.so", "libx.so.1", true},
      {"app/lib/libx.so", "./sub/libx.so.1", true},
      {"app/lib/libx.so", "../bin/x", true},
      {"app/lib/libx.so", "../..", true},
      {"app/lib/libx.so", "../../..", false},
      {"app/lib/libx.so", "../../../outside", false},
      {"top", "x", true},
      {"top", "../x", false},
      {"app/lib/l", "sub/../x", false},  // "sub" may itself be a link to "."
      {"app/lib/l", "sub/..", false},
      {"app/lib/l", "/etc/passwd", false},
      {"app/lib/l", "", false},
      {"app/lib/l", "a\\..\\..\\x", false},
      {"", "x", false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(symlink_stays_inside(test.link, test.target), test.inside)
        << test.link << " -> " << test.target;
  }
}

}  // namespace
}  // namespace notewell::updater
