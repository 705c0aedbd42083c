/*
 * Tests parse_site_config, which builds the site configuration from command-line options and an
 * environment lookup and returns either a config or an error text. The parse helper supplies a map
 * as the environment, so each case states exactly which variables exist. The tests cover defaults,
 * options taking precedence over the environment, secrets read only from the environment, and
 * refusals that give a reason.
 */
#include "site_config.hpp"

#include <gtest/gtest.h>

#include <map>

namespace notewell::site {
namespace {

// The lookup gives nullopt for names missing from the map. The lambda holds the map by reference,
// and the map lives for the whole call.
ConfigResult parse(std::vector<std::string_view> arguments,
                   std::map<std::string, std::string> environment = {}) {
  return parse_site_config(arguments,
                           [&environment](std::string_view name) -> std::optional<std::string> {
                             const auto found = environment.find(std::string(name));
                             if (found == environment.end()) return std::nullopt;
                             return found->second;
                           });
}

TEST(SiteConfig, DefaultsPointAtThePublicServicesAndLeaveThePublicUrlToTheListener) {
  const ConfigResult result = parse({});
  ASSERT_TRUE(result.config) << result.error;
  const SiteConfig& config = *result.config;
  EXPECT_EQ(config.host, "127.0.0.1");
  EXPECT_EQ(config.port, 8080);
  EXPECT_FALSE(config.public_url);
  EXPECT_EQ(config.github_web_url.text(), "https://github.com");
  EXPECT_EQ(config.github_api_url.text(), "https://api.github.com");
  EXPECT_EQ(config.gitlab_url.text(), "https://gitlab.com");
  EXPECT_FALSE(config.github.configured());
  EXPECT_TRUE(config.cookie_key.empty());
}

TEST(SiteConfig, OptionsWinOverTheEnvironmentAndSecretsComeFromItAlone) {
  // The GitHub web URL and client id are given both as options and in the environment, and the
  // option values must win. The trailing slashes on both URLs are dropped.
  const ConfigResult result =
      parse({"--port", "0", "--github-web-url", "http://127.0.0.1:9/web/github/",
             "--github-client-id", "from-option"},
            {{"PUBLIC_SITE_URL", "https://notewell.example/"},
             {"GITHUB_WEB_URL", "http://ignored.example"},
             {"NOTEWELL_GITHUB_CLIENT_ID", "from-env"},
             {"NOTEWELL_GITLAB_CLIENT_ID", "gitlab-id"},
             {"NOTEWELL_GITHUB_CLIENT_SECRET", "gh-secret"},
             {"NOTEWELL_GITLAB_CLIENT_SECRET", "gl-secret"},
             {"NOTEWELL_COOKIE_KEY", std::string(32, 'k')}});
  ASSERT_TRUE(result.config) << result.error;
  const SiteConfig& config = *result.config;
  EXPECT_EQ(config.port, 0);
  ASSERT_TRUE(config.public_url);
  EXPECT_EQ(config.public_url->text(), "https://notewell.example");
  EXPECT_TRUE(config.public_url->https);
  // A URL with a path is split into its origin and a path without the trailing slash.
  EXPECT_EQ(config.github_web_url.origin, "http://127.0.0.1:9");
  EXPECT_EQ(config.github_web_url.path, "/web/github");
  EXPECT_EQ(config.github.client_id, "from-option");
  // Client secrets and the cookie key come from the environment, since an option for a secret is
  // refused as unknown.
  EXPECT_EQ(config.github.client_secret, "gh-secret");
  EXPECT_EQ(config.gitlab.client_id, "gitlab-id");
  EXPECT_EQ(config.gitlab.client_secret, "gl-secret");
  EXPECT_EQ(config.cookie_key, std::string(32, 'k'));
}

TEST(SiteConfig, RefusesBadValuesWithAReason) {
  // Each case names text its error must contain. A port needs a value of digits only, in range.
  // URLs need a scheme and no query. PUBLIC_SITE_URL must not be ftp. Setting a public URL, either
  // way, makes a cookie key required.
  const struct {
    std::vector<std::string_view> arguments;
    std::map<std::string, std::string> environment;
    std::string_view reason;
  } cases[] = {
      {{"--github-client-secret", "s"}, {}, "unknown option"},
      {{"--port"}, {}, "needs a value"},
      {{"--port", "70000"}, {}, "port"},
      {{"--port", "8o"}, {}, "port"},
      {{"--gitlab-url", "gitlab.com"}, {}, "--gitlab-url"},
      {{"--gitlab-url", "https://gitlab.com/?x=1"}, {}, "--gitlab-url"},
      {{}, {{"PUBLIC_SITE_URL", "ftp://x"}}, "PUBLIC_SITE_URL"},
      {{}, {{"NOTEWELL_COOKIE_KEY", "too short"}}, "NOTEWELL_COOKIE_KEY"},
      {{"--public-url", "https://notewell.example"}, {}, "NOTEWELL_COOKIE_KEY is required"},
      {{}, {{"PUBLIC_SITE_URL", "https://notewell.example"}}, "NOTEWELL_COOKIE_KEY is required"},
  };
  for (const auto& c : cases) {
    const ConfigResult result = parse(c.arguments, c.environment);
    EXPECT_FALSE(result.config) << c.reason;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    // The short cookie key's value is "too short", so this checks that a refused value is not
    // echoed into the error.
    EXPECT_EQ(result.error.find("too short"), std::string::npos) << "a secret in the message";
  }
}

}  // namespace
}  // namespace notewell::site
