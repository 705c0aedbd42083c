/*
 * Tests how the built web UI folder is served: hashing inline scripts for the
 * Content-Security-Policy, building that policy and the generated config.js, then serving
 * documents through a running site server. UiDocuments::load reads the folder once with the
 * config. The result is shared into the server context, and requests resolve against it. The
 * fixture writes a landing page, a dashboard with one inline script, a stale config.js, a hashed
 * asset, and a link leading out of the folder.
 */
#include "ui_documents.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "crypto.hpp"
#include "site_server.hpp"

namespace notewell::site {
namespace {

namespace fs = std::filesystem;

// All three provider addresses share one loopback origin, and the API URL loses its trailing slash
// when parsed.
SiteConfig simulator_config() {
  SiteConfig config;
  config.github_api_url = *parse_base_url("http://127.0.0.1:9/");
  config.github_web_url = *parse_base_url("http://127.0.0.1:9/web/github");
  config.gitlab_url = *parse_base_url("http://127.0.0.1:9");
  return config;
}

TEST(UiDocuments, HashesExactlyTheInlineScripts) {
  const std::string html =
      "<head><script src=\"/config.js\"></script><script id=\"theme\">\n  paint();\n</script>"
      "</head><body><SCRIPT>start()</SCRIPT></body>";
  // Each hash covers exactly the text between the tags, whitespace included. The script with src
  // and an empty body gets no hash, and the upper-case tag is still found.
  const std::vector<std::string> expected{"'sha256-" + base64(sha256("\n  paint();\n")) + "'",
                                          "'sha256-" + base64(sha256("start()")) + "'"};
  EXPECT_EQ(inline_script_hashes(html), expected);
  EXPECT_TRUE(inline_script_hashes("<script>never closed").empty());
}

TEST(UiDocuments, PolicyAllowsTheDocumentsScriptsAndTheProvidersButNoFraming) {
  const std::string csp = ui_document_csp(simulator_config(), {"'sha256-abc='"});
  EXPECT_NE(csp.find("script-src 'self' 'sha256-abc='; "), std::string::npos) << csp;
  // connect-src always allows https: and adds the providers' plain-http origin once, though three
  // settings share it. With the default HTTPS providers, nothing else is added.
  EXPECT_NE(csp.find("connect-src 'self' https: http://127.0.0.1:9;"), std::string::npos) << csp;
  EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos);
  EXPECT_NE(csp.find("worker-src 'self' blob:;"), std::string::npos)
      << "the logo animation's worker";
  EXPECT_EQ(csp.find("http://127.0.0.1:9 http://127.0.0.1:9"), std::string::npos) << "once";
  const std::string public_csp = ui_document_csp(SiteConfig{}, {});
  EXPECT_NE(public_csp.find("connect-src 'self' https:;"), std::string::npos) << public_csp;
}

TEST(UiDocuments, ConfigScriptCarriesTheAddressesAndNoValueBreaksOut) {
  SiteConfig config = simulator_config();
  // This value tries to close the script tag and includes U+2028; the test requires that no "</"
  // appears anywhere in the script.
  config.source_repository_url = "https://example.com/a</script><script>alert(1)//\u2028";
  config.github.client_id = "Iv1.site-app";
  const std::string script = ui_config_script(config, *parse_base_url("https://notewell.example"));
  EXPECT_EQ(script.find("</"), std::string::npos) << script;
  const std::string prefix = "globalThis.__NOTEWELL_CONFIG__ = ";
  ASSERT_TRUE(script.starts_with(prefix));
  // The script is the prefix, a JSON object and two trailing characters, so cutting off both ends
  // leaves JSON that can be parsed.
  const auto values =
      nlohmann::json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
  EXPECT_EQ(values["PUBLIC_SITE_URL"], "https://notewell.example");
  EXPECT_EQ(values["GITHUB_API_URL"], "http://127.0.0.1:9");
  EXPECT_EQ(values["GITHUB_WEB_URL"], "http://127.0.0.1:9/web/github");
  EXPECT_EQ(values["GITLAB_DEFAULT_URL"], "http://127.0.0.1:9");
  EXPECT_EQ(values["SOURCE_REPOSITORY_URL"], config.source_repository_url);
  EXPECT_EQ(values["GITHUB_CLIENT_ID"], "Iv1.site-app");
  EXPECT_FALSE(values.contains("MAKER_PROFILE_URL"));
  // An empty GitHub client id drops the key from the script entirely.
  config.github.client_id.clear();
  EXPECT_EQ(ui_config_script(config, *parse_base_url("https://notewell.example"))
                .find("GITHUB_CLIENT_ID"),
            std::string::npos);
}

class UiServingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("notewell-ui-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    write("index.html", "<p>landing</p>");
    write("dashboard.html", "<script>boot()</script><p>dashboard</p>");
    // This on-disk config.js must not be served; /config.js is expected to carry the generated
    // address instead.
    write("config.js", "globalThis.__NOTEWELL_CONFIG__ = {stale: true};");
    write("_app/immutable/entry/start.js", "export {};");
    // Written one level above the folder and linked from leak.txt inside it.
    write("../notewell-ui-outside.txt", "outside");
    fs::create_symlink(root_.string() + "/../notewell-ui-outside.txt", root_ / "leak.txt");
  }
  void TearDown() override {
    fs::remove_all(root_);
    fs::remove(root_.parent_path() / "notewell-ui-outside.txt");
  }
  void write(const std::string& path, std::string_view text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  fs::path root_;
};

TEST_F(UiServingTest, ServesDocumentsWithTheShellsResolutionAndSecurityHeaders) {
  std::string error;
  SiteServer server;
  ASSERT_TRUE(server.bind("127.0.0.1", 0, error)) << error;
  SiteContext context;
  context.public_url = *parse_base_url(server.base_url());
  context.config = simulator_config();
  context.cookie_key = std::string(32, 'k');
  context.clock = [] { return TimeMs{0}; };
  auto documents = UiDocuments::load(root_, context.config, error);
  ASSERT_TRUE(documents) << error;
  context.ui = std::make_shared<const UiDocuments>(std::move(*documents));
  std::thread thread([&server, context] { server.run(context); });
  for (int i = 0; i < 1000 && !server.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(10, 0);
  const auto body_of = [&client](const char* path) {
    const auto result = client.Get(path);
    return result ? result->body : "(no answer)";
  };

  // The query string does not change which document is served.
  const auto dashboard = client.Get("/dashboard?github_access_token=t");
  ASSERT_TRUE(dashboard);
  EXPECT_EQ(dashboard->body, "<script>boot()</script><p>dashboard</p>");
  EXPECT_EQ(dashboard->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(dashboard->get_header_value("Content-Security-Policy")
                .find("'sha256-" + base64(sha256("boot()")) + "'"),
            std::string::npos);
  EXPECT_EQ(dashboard->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(dashboard->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(body_of("/dashboard/"), dashboard->body);
  EXPECT_EQ(body_of("/"), "<p>landing</p>");
  // Unknown paths fall back to the landing page.
  EXPECT_EQ(body_of("/no/such/page"), "<p>landing</p>");
  EXPECT_EQ(body_of("/leak.txt"), "<p>landing</p>") << "a link out of the folder is not served";
  EXPECT_NE(body_of("/config.js").find("\"PUBLIC_SITE_URL\": \"" + server.base_url() + "\""),
            std::string::npos);
  const auto script = client.Get("/_app/immutable/entry/start.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript");
  // Files under _app/immutable are sent with an immutable cache policy.
  EXPECT_NE(script->get_header_value("Cache-Control").find("immutable"), std::string::npos);
  EXPECT_EQ(body_of("/healthz"), "ok\n");
  // The landing-page fallback would answer 200, so a 503 shows that the sign-in route handled the
  // request.
  EXPECT_EQ(client.Get("/auth/github/login")->status, 503) << "routes come before documents";

  server.stop();
  thread.join();
}

TEST(UiDocumentsLoad, RefusesAFolderWithoutIndex) {
  std::string error;
  // The folder was never created, so loading fails and leaves a reason in error.
  EXPECT_FALSE(
      UiDocuments::load(fs::path(::testing::TempDir()) / "notewell-no-ui", SiteConfig{}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace notewell::site
