#include "cli_options.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "notewell_sim/demo_account.hpp"

namespace notewell::sim {
namespace {

CliParseResult parse(std::vector<std::string_view> arguments) { return parse_cli(arguments); }

TEST(CliOptions, DefaultsAreTheDemoAccount) {
  const auto result = parse({});
  ASSERT_TRUE(result.options);
  EXPECT_EQ(result.options->host, "127.0.0.1");
  EXPECT_EQ(result.options->port, 0);
  EXPECT_EQ(result.options->tick_seconds, 60);
  EXPECT_EQ(result.options->github_token, demo::kGithubToken);
  EXPECT_EQ(result.options->gitlab_token, demo::kGitlabAccessToken);
  EXPECT_EQ(result.options->gitlab_refresh_token, demo::kGitlabRefreshToken);
}

TEST(CliOptions, ReadsBothFlagForms) {
  const auto result = parse(
      {"--port", "8123", "--seed=99", "--tick-seconds", "0", "--latency-ms=250", "--faults",
       "status=503:0.5", "--github-token", "gho_other", "--host", "::1", "--private-repo-needs-pat",
       "--ui-url", "http://localhost:5173/", "--quiet", "--public-url=https://127.0.0.1:8443/"});
  ASSERT_TRUE(result.options) << result.error;
  const CliOptions& options = *result.options;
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
    EXPECT_FALSE(result.options) << arguments.front();
    EXPECT_FALSE(result.error.empty());
  }
}

TEST(CliOptions, HelpAndVersion) {
  EXPECT_TRUE(parse({"--help"}).options->help);
  EXPECT_TRUE(parse({"--version"}).options->version);
  EXPECT_NE(usage_text().find("--tick-seconds"), std::string::npos);
}

}  // namespace
}  // namespace notewell::sim
