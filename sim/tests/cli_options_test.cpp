/*
 * Tests parse_cli through a small wrapper: the defaults, the "--flag value" and "--flag=value"
 * forms, values that must be rejected, and the help and version switches.
 */
#include "cli_options.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "notewell_sim/demo_account.hpp"

namespace notewell::sim {
namespace {

// The list holds only flags and their values, with no program name in front, so brace lists of
// literals can be passed directly.
Result<CliOptions> parse(std::vector<std::string_view> arguments) { return parse_cli(arguments); }

TEST(CliOptions, DefaultsAreTheDemoAccount) {
  const auto result = parse({});
  ASSERT_TRUE(result);
  EXPECT_EQ(result.value().host, "127.0.0.1");
  EXPECT_EQ(result.value().port, 0);
  EXPECT_EQ(result.value().tick_seconds, 60);
  EXPECT_EQ(result.value().github_token, demo::kGithubToken);
  EXPECT_EQ(result.value().gitlab_token, demo::kGitlabAccessToken);
  EXPECT_EQ(result.value().gitlab_refresh_token, demo::kGitlabRefreshToken);
}

// Separate and joined forms are mixed in one call to show that both are accepted in any order.
TEST(CliOptions, ReadsBothFlagForms) {
  const auto result = parse(
      {"--port", "8123", "--seed=99", "--tick-seconds", "0", "--latency-ms=250", "--faults",
       "status=503:0.5", "--github-token", "gho_other", "--host", "::1", "--private-repo-needs-pat",
       "--ui-url", "http://localhost:5173/", "--quiet", "--public-url=https://127.0.0.1:8443/"});
  ASSERT_TRUE(result) << result.error().message;
  const CliOptions& options = result.value();
  EXPECT_EQ(options.port, 8123);
  EXPECT_EQ(options.seed, 99u);
  EXPECT_EQ(options.tick_seconds, 0);
  EXPECT_EQ(options.latency_ms, 250);
  ASSERT_EQ(options.faults.rules.size(), 1u);
  EXPECT_EQ(options.github_token, "gho_other");
  EXPECT_EQ(options.host, "::1");
  EXPECT_TRUE(options.private_repo_needs_pat);
  EXPECT_EQ(options.ui_url, "http://localhost:5173");
  EXPECT_EQ(options.public_url, "https://127.0.0.1:8443");
  EXPECT_TRUE(options.quiet);
}

TEST(CliOptions, RejectsWhatItCannotHonour) {
  // Each case must fail with a non-empty message: a host other than the loopback forms accepted
  // above, a port over 65535 or negative, a flag with no value, a number that does not parse, an
  // empty token or one with a space, a URL scheme other than http or https, a value given to a
  // switch, an unknown flag or a positional argument.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--host", "0.0.0.0"},   {"--host", "localhost"},   {"--host", "192.168.1.2"},
      {"--port", "70000"},     {"--port", "-1"},          {"--port"},
      {"--seed", "x"},         {"--tick-seconds", "-5"},  {"--latency-ms", "999999"},
      {"--faults", "boom:1"},  {"--github-token", "a b"}, {"--github-token", ""},
      {"--ui-url", "ftp://x"}, {"--quiet=yes"},           {"--unknown"},
      {"positional"},          {"--public-url", "x"},
  };
  for (const auto& arguments : cases) {
    const auto result = parse(arguments);
    // front() labels the failing case, so every case needs at least one element.
    ASSERT_FALSE(result) << arguments.front();
    EXPECT_FALSE(result.error().message.empty());
  }
}

TEST(CliOptions, HelpAndVersion) {
  // value() is read directly, which relies on --help and --version parsing as successes and not as
  // errors.
  EXPECT_TRUE(parse({"--help"}).value().help);
  EXPECT_TRUE(parse({"--version"}).value().version);
  EXPECT_NE(usage_text().find("--tick-seconds"), std::string::npos);
}

}  // namespace
}  // namespace notewell::sim
