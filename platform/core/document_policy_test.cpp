/*
 * Tests the policy helpers on mixed-case tags, an external script, an unterminated tag, malformed
 * and hostile addresses, and a policy built from service URLs that include a repeated host and a
 * rejected value.
 */
#include "core/document_policy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notewell::documents {
namespace {

TEST(InlineScriptHashes, HashesInlineScriptsOnly) {
  // sha256("") and sha256("a") in base64.
  const std::string html =
      "<head><script src=\"/config.js\"></script><SCRIPT type=module></SCRIPT>"
      "<script>a</script><script";
  // The src script is skipped and the unterminated final <script stops the scan, leaving two
  // hashes, the empty body first.
  EXPECT_EQ(inline_script_hashes(html),
            (std::vector<std::string>{"'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='",
                                      "'sha256-ypeBEsobvcr6wjGzmiPcTaeG7/gUfE5yuYB3ha/uSLs='"}));
}

TEST(WebOrigin, KeepsSchemeHostAndPortOfWebAddresses) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://api.github.com", "https://api.github.com"},
      {"HTTPS://GitLab.com/some/path?q=1", "https://gitlab.com"},
      {"http://127.0.0.1:8080/api/v3", "http://127.0.0.1:8080"},
      {"http://[::1]:9/", "http://[::1]:9"},
      {"", ""},
      {"ftp://example.com", ""},
      {"https://", ""},
      {"https://evil.test; script-src *", ""},
      {"https://a.test'", ""},
      {"javascript:alert(1)", ""},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(web_origin(url), origin) << url;
}

TEST(ContentSecurityPolicy, OwnScriptsServicesAndNoFrames) {
  const config::ServiceUrls services{
      .public_site_url = "https://notewell.example/",
      .github_api_url = "http://127.0.0.1:4000/api",
      .github_web_url = "https://notewell.example/elsewhere",
      .gitlab_default_url = "bad; frame-src *",
  };
  const std::string policy = content_security_policy(services, {"'sha256-x'"});
  EXPECT_NE(policy.find("script-src 'self' 'sha256-x';"), std::string::npos) << policy;
  // Both notewell.example URLs give one origin, the http origin sorts first, and the bad GitLab
  // value is left out entirely.
  EXPECT_NE(
      policy.find("connect-src 'self' https: http://127.0.0.1:4000 https://notewell.example;"),
      std::string::npos)
      << policy;
  EXPECT_NE(policy.find("img-src 'self' data: blob: https: http://127.0.0.1:4000"),
            std::string::npos);
  EXPECT_NE(policy.find("frame-src 'none'"), std::string::npos);
  EXPECT_NE(policy.find("worker-src 'self' blob:"), std::string::npos);
  EXPECT_EQ(policy.find("bad"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

}  // namespace
}  // namespace notewell::documents
