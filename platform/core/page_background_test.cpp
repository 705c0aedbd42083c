/*
 * Checks the theme payload mapping over a table, and that both colour constants equal the --bg-1
 * values of the pages' theme style sheet, read from a path relative to NOTEWELL_CORE_TESTDATA.
 */
#include "core/page_background.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace notewell {
namespace {

TEST(PageBackground, FollowsTheMainPagesThemeAndIgnoresAnythingElse) {
  struct Case {
    std::string payload;
    std::optional<PageColor> expected;
  };
  // Theme names are compared exactly, and a payload that is a bare string or null is not an
  // object.
  const std::vector<Case> cases{
      {R"({"theme":"light"})", light_page_background},
      {R"({"theme":"dark"})", dark_page_background},
      {R"({"theme":"Dark"})", std::nullopt},
      {R"({"theme":"System"})", std::nullopt},
      {R"({"theme":1})", std::nullopt},
      {R"({})", std::nullopt},
      {R"("dark")", std::nullopt},
      {R"(null)", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_background_for_theme(nlohmann::json::parse(c.payload)), c.expected) << c.payload;
  }
}

// The body's background is --bg-1 of the style sheet's two themes; the shell's copy follows it.
TEST(PageBackground, MatchesThePagesStyleSheet) {
  std::ifstream file(std::string(NOTEWELL_CORE_TESTDATA) +
                     "/../../../ui/dashboard/widgets/theme.css");
  ASSERT_TRUE(file) << "theme.css not found";
  const std::string css{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Takes the six characters after the first "--bg-1: #" that follows the selector; an empty
  // string when either is missing makes the comparison fail.
  const auto bg1_after = [&](const std::string& selector) {
    const auto block = css.find(selector);
    const auto value = css.find("--bg-1: #", block);
    return block == std::string::npos || value == std::string::npos ? std::string()
                                                                    : css.substr(value + 9, 6);
  };
  // Lower-case hex of the three channels, e.g. 0xfa in each gives "fafafa"; the seventh byte holds
  // the terminator.
  const auto hex = [](PageColor color) {
    char text[7];
    std::snprintf(text, sizeof text, "%02x%02x%02x", color.red, color.green, color.blue);
    return std::string(text);
  };
  EXPECT_EQ(bg1_after("[data-theme='light']"), hex(light_page_background));
  EXPECT_EQ(bg1_after("[data-theme='dark']"), hex(dark_page_background));
}

}  // namespace
}  // namespace notewell
