/*
 * Checks that only http and https addresses with a plain host yield a pattern, with port and path
 * dropped, and that the provider list keeps each distinct host once.
 */
#include "core/cors_allowlist.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace notewell::documents {
namespace {

TEST(CorsAllowlistPattern, HostOfWebAddressesOnlyNeverAWildcardFromTheValue) {
  // Each pair is an address and its expected pattern; a wildcard, user info, a bad port or
  // misplaced brackets must give an empty pattern rather than a wider one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://api.github.com", "https://api.github.com/*"},
      {"HTTPS://GitLab.Example.com/gitlab/api?x=1#y", "https://gitlab.example.com/*"},
      {"http://127.0.0.1:4000/", "http://127.0.0.1/*"},
      {"http://[::1]:9/api", "http://[::1]/*"},
      {"http://[::1]", "http://[::1]/*"},
      {"", ""},
      {"api.github.com", ""},
      {"ftp://example.com", ""},
      {"file:///etc/passwd", ""},
      {"https://", ""},
      {"https://:443/", ""},
      {"https://*/", ""},
      {"https://*.github.com", ""},
      {"https://a.test:*/", ""},
      {"https://a.test:1:2/", ""},
      {"https://a.test:x/", ""},
      {"https://user@evil.test/", ""},
      {"http://[]:1/", ""},
      {"http://[::1/", ""},
      {"http://[::1]x/", ""},
      {"http://a[::1]/", ""},
      {"https://evil.test /*", ""},
  };
  // The address is streamed into the failure message so the failing case is named.
  for (const auto& [url, pattern] : cases) EXPECT_EQ(cors_allowlist_pattern(url), pattern) << url;
}

TEST(ProviderCorsAllowlist, GithubApiAndDefaultGitlabEachOnce) {
  config::ServiceUrls services{
      .public_site_url = "https://notewell.example",
      .github_api_url = "https://api.github.com",
      .github_web_url = "https://github.com",
      .gitlab_default_url = "https://gitlab.com",
  };
  // The GitHub API pattern comes first, then GitLab.
  EXPECT_EQ(provider_cors_allowlist(services),
            (std::vector<std::string>{"https://api.github.com/*", "https://gitlab.com/*"}));

  // One simulator serving both providers; a malformed value adds nothing.
  services.github_api_url = "http://127.0.0.1:4000/";
  // Both bases now name the same host, so the list holds one pattern.
  services.gitlab_default_url = "http://127.0.0.1:4000";
  EXPECT_EQ(provider_cors_allowlist(services), (std::vector<std::string>{"http://127.0.0.1/*"}));
  // An address that yields no pattern adds nothing and leaves the other one in place.
  services.gitlab_default_url = "not a url";
  EXPECT_EQ(provider_cors_allowlist(services), (std::vector<std::string>{"http://127.0.0.1/*"}));
  // With neither base usable the list is empty.
  services.github_api_url = "";
  EXPECT_TRUE(provider_cors_allowlist(services).empty());
}

}  // namespace
}  // namespace notewell::documents
