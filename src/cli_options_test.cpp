/*
 * Checks parse_cli on a mixed command line, the mapping from parsed options to
 * leaves_desktop_alone, and the wording of both parse errors.
 */
#include "cli_options.hpp"

#include <gtest/gtest.h>

namespace notewell {
namespace {

TEST(CliOptions, FlagsValuesAndLinks) {
  // The empty string in the middle sets at_login, and everything after "--", even a dash-led word,
  // is taken as a link.
  auto parsed = parse_cli({"--profile", "p", "--set", "GITHUB_API_URL=http://127.0.0.1:1",
                           "--automation", "notewell://a=1", "", "--", "--not-a-flag"});
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const CliOptions& options = parsed.value();
  EXPECT_EQ(options.profile, "p");
  EXPECT_EQ(options.settings, std::vector<std::string>{"GITHUB_API_URL=http://127.0.0.1:1"});
  EXPECT_TRUE(options.automation);
  EXPECT_EQ(options.urls, (std::vector<std::string>{"notewell://a=1", "--not-a-flag"}));
  EXPECT_TRUE(options.at_login);
  EXPECT_FALSE(parse_cli({"notewell://a=1"}).value().at_login);
  // After "--" an empty argument is a link, not the login marker.
  EXPECT_FALSE(parse_cli({"--", ""}).value().at_login);
}

TEST(CliOptions, SeparateRunsLeaveTheDesktopAlone) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{}, false},
      {{"notewell://a=1"}, false},
      {{""}, false},
      {{"--set", "GITHUB_API_URL=http://127.0.0.1:1"}, false},
      {{"--profile", "p"}, true},
      {{"--demo"}, true},
      {{"--screenshot", "shot.png"}, true},
      {{"--automation"}, true},
  };
  // The first argument is streamed with a failure so the failing case can be told apart.
  for (const auto& [arguments, alone] : cases) {
    EXPECT_EQ(leaves_desktop_alone(parse_cli(arguments).value()), alone)
        << (arguments.empty() ? "(none)" : arguments.front());
  }
}

TEST(CliOptions, Errors) {
  // A value flag with nothing after it and an unknown flag each end parsing with their own
  // message.
  EXPECT_EQ(parse_cli({"--profile"}).error().message, "--profile needs a value");
  EXPECT_EQ(parse_cli({"--bogus"}).error().message, "unknown option --bogus");
}

}  // namespace
}  // namespace notewell
