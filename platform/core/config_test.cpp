/*
 * Checks the settings functions against a fixed sample. Build defaults must be non-empty, and the
 * environment and command-line overlays may replace only known, non-empty names. The rendered
 * script must have the exact expected layout and keep hostile values inside their string literals.
 * A map-backed lookup stands in for the environment.
 */
#include "core/config.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace notewell::config {
namespace {

// The optional fields stay empty, so the rendered script holds only the four required lines.
ServiceUrls sample() {
  return ServiceUrls{.public_site_url = "https://notewell.app",
                     .github_api_url = "https://api.github.com",
                     .github_web_url = "https://github.com",
                     .gitlab_default_url = "https://gitlab.com"};
}

// Only non-emptiness is checked, since the values come from compile definitions.
TEST(Config, BuildDefaultsComeFromTheBuild) {
  const ServiceUrls defaults = build_defaults();
  EXPECT_FALSE(defaults.public_site_url.empty());
  EXPECT_FALSE(defaults.github_api_url.empty());
  EXPECT_FALSE(defaults.github_web_url.empty());
  EXPECT_FALSE(defaults.gitlab_default_url.empty());
}

TEST(Config, EnvironmentOverlaysSetNonEmptyVariables) {
  // "GITHUB_WEB" is a near-miss name and must be ignored; GITHUB_API_URL is empty and must keep
  // the sample value.
  const std::map<std::string, std::string> environment{
      {"PUBLIC_SITE_URL", "http://127.0.0.1:8080"},
      {"GITHUB_API_URL", ""},
      {"GITLAB_DEFAULT_URL", "http://127.0.0.1:9090"},
      {"GITHUB_WEB", "http://wrong"}};
  // Returns null for absent names, as an unset variable would.
  const auto lookup = [&](const char* name) -> const char* {
    const auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  };
  ServiceUrls expected = sample();
  expected.public_site_url = "http://127.0.0.1:8080";
  expected.gitlab_default_url = "http://127.0.0.1:9090";
  EXPECT_EQ(with_environment(sample(), lookup), expected);
  // A lookup that finds nothing leaves the base unchanged.
  EXPECT_EQ(with_environment(sample(), [](const char*) { return nullptr; }), sample());
}

TEST(Config, ApplySetting) {
  ServiceUrls urls = sample();
  // The value contains "=" twice; only the first one separates name from value.
  EXPECT_TRUE(apply_setting(urls, "GITHUB_API_URL=http://127.0.0.1:7000/api?x=a=b"));
  EXPECT_EQ(urls.github_api_url, "http://127.0.0.1:7000/api?x=a=b");
  EXPECT_TRUE(apply_setting(urls, "GITHUB_WEB_URL=http://127.0.0.1:7000"));
  EXPECT_EQ(urls.github_web_url, "http://127.0.0.1:7000");
  EXPECT_TRUE(apply_setting(urls, "PUBLIC_SITE_URL=https://site"));
  EXPECT_TRUE(apply_setting(urls, "GITLAB_DEFAULT_URL=https://lab"));
  EXPECT_EQ(urls.public_site_url, "https://site");
  EXPECT_EQ(urls.gitlab_default_url, "https://lab");

  const ServiceUrls before = urls;
  // A known name returns true, yet the empty value changes nothing.
  EXPECT_TRUE(apply_setting(urls, "GITLAB_DEFAULT_URL="));  // empty keeps the value
  EXPECT_FALSE(apply_setting(urls, "GITLAB_URL=https://x"));
  // Names are case-sensitive, so the lowercase form is unknown.
  EXPECT_FALSE(apply_setting(urls, "github_api_url=https://x"));
  EXPECT_FALSE(apply_setting(urls, "GITHUB_API_URL"));
  EXPECT_FALSE(apply_setting(urls, ""));
  // An empty name is unknown too.
  EXPECT_FALSE(apply_setting(urls, "=https://x"));
  // None of the rejected or empty settings changed anything.
  EXPECT_EQ(urls, before);
}

TEST(Config, ScriptSetsTheFourValues) {
  // Exact layout: two-space indent, a trailing comma after each entry, and no optional keys
  // because they are empty.
  EXPECT_EQ(render_config_script(sample()),
            "globalThis.__NOTEWELL_CONFIG__ = {\n"
            "  PUBLIC_SITE_URL: \"https://notewell.app\",\n"
            "  GITHUB_API_URL: \"https://api.github.com\",\n"
            "  GITHUB_WEB_URL: \"https://github.com\",\n"
            "  GITLAB_DEFAULT_URL: \"https://gitlab.com\",\n"
            "};\n");
}

TEST(Config, ScriptCarriesTheOptionalValuesOnlyWhenSet) {
  ServiceUrls urls = sample();
  EXPECT_TRUE(apply_setting(urls, "GITHUB_CLIENT_ID=Iv1.app"));
  // This JSON text must be written as one escaped string, not as a JavaScript array.
  urls.preset_gitlab_projects = R"([{"url":"http://127.0.0.1:9/a/b","id":7}])";
  const std::string script = render_config_script(urls);
  EXPECT_NE(script.find("  GITHUB_CLIENT_ID: \"Iv1.app\",\n"), std::string::npos) << script;
  EXPECT_NE(
      script.find(R"(GITLAB_PRESET_PROJECTS: "[{\"url\":\"http://127.0.0.1:9/a/b\",\"id\":7}]",)"),
      std::string::npos)
      << script;
}

TEST(Config, ScriptValuesCannotBreakOut) {
  ServiceUrls urls = sample();
  // A quote followed by a closing brace must stay escaped inside the literal.
  urls.public_site_url = "x\"};alert(1);//";
  urls.github_api_url = "</script><script>alert(1)</script>";
  urls.github_web_url = "back\\slash\nline\u2028sep";
  urls.gitlab_default_url = "bad\xFFutf8 <!-- x";
  const std::string script = render_config_script(urls);
  EXPECT_NE(script.find(R"(PUBLIC_SITE_URL: "x\"};alert(1);//",)"), std::string::npos);
  EXPECT_NE(script.find(R"(GITHUB_API_URL: "\u003c/script>\u003cscript>alert(1)\u003c/script>",)"),
            std::string::npos);
  EXPECT_NE(script.find(R"(GITHUB_WEB_URL: "back\\slash\nline\u2028sep",)"), std::string::npos);
  EXPECT_NE(script.find(R"(GITLAB_DEFAULT_URL: "bad\ufffdutf8 \u003c!-- x",)"), std::string::npos);
  // Neither sequence may appear anywhere in the rendered script.
  EXPECT_EQ(script.find("</"), std::string::npos);
  EXPECT_EQ(script.find("<!--"), std::string::npos);
}

}  // namespace
}  // namespace notewell::config
