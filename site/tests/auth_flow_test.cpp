// The site's sign-in and refresh against the simulator's OAuth providers, both on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>

#include "notewell_sim/demo_account.hpp"
#include "oauth_flow.hpp"
#include "sim_server_fixture.hpp"
#include "site_server.hpp"

namespace notewell::site {
namespace {

// The simulator is configured with this secret and the site sends the same one by default, so the
// code exchange succeeds.
constexpr const char* kClientSecret = "sim-client-secret";

struct Step {
  int status = 0;
  std::string location;
  std::string set_cookie;
  std::string body;
};

// A failed request gives status 0 and empty strings, so every status check on it fails visibly.
Step step_of(const httplib::Result& result) {
  if (!result) return {};
  return {result->status, result->get_header_value("Location"),
          result->get_header_value("Set-Cookie"), result->body};
}

class SiteAgainstSimTest : public sim::testing::SimServerTest {
 protected:
  void configure(sim::SimConfig& config) override { config.oauth_client_secret = kClientSecret; }

  void SetUp() override {
    SimServerTest::SetUp();
    if (HasFatalFailure()) return;
    // The callback runs on the server's serving threads, so the shared string is guarded by the
    // mutex that log() also takes.
    site_ = std::make_unique<SiteServer>([this](std::string_view line) {
      std::lock_guard lock(log_mutex_);
      access_log_ += std::string(line) + "\n";
    });
    std::string error;
    // Port 0 lets the system choose a free port, so the site never collides with the simulator or
    // with other runs.
    ASSERT_TRUE(site_->bind("127.0.0.1", 0, error)) << error;
    SiteContext context;
    // The site's public address is its own listening address, which lets site_path strip it from
    // redirects that point back to the site.
    context.public_url = *parse_base_url(site_->base_url());
    context.config.github_web_url = *parse_base_url(sim::demo::github_web_url(base()));
    context.config.gitlab_url = *parse_base_url(sim::demo::gitlab_url(base()));
    context.config.github = {"notewell-site", site_secret_};
    // Both providers get site_secret_, which a derived fixture may change in its constructor
    // before SetUp builds this context.
    context.config.gitlab = {"notewell-site", site_secret_};
    context.cookie_key = std::string(32, 'k');
    context.clock = [this] { return site_clock_.load(); };
    // Every form the site posts to a provider passes through here first, so exchanges_ counts how
    // often the site contacted a token endpoint.
    context.post_form = [this](const BaseUrl& endpoint, const FormFields& form) {
      ++exchanges_;
      return post_form(endpoint, form);
    };
    // The context is copied into the thread. run blocks until stop, so it needs a thread of its
    // own.
    site_thread_ = std::thread([this, context] { site_->run(context); });
    // Any request sent before the server is listening would fail.
    ASSERT_TRUE(wait_until([this] { return site_->is_running(); }));
    site_client_ = std::make_unique<httplib::Client>("127.0.0.1", site_->port());
    site_client_->set_read_timeout(20, 0);
  }

  // Order matters: the client is dropped, the server is stopped so run returns, its thread is
  // joined, and only then is the simulator torn down.
  void TearDown() override {
    site_client_.reset();
    if (site_) site_->stop();
    if (site_thread_.joinable()) site_thread_.join();
    SimServerTest::TearDown();
  }

  Step site_get(const std::string& path, const std::string& cookie = {},
                const std::string& origin = {}) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    if (!origin.empty()) headers.emplace("Origin", origin);
    return step_of(site_client_->Get(path.c_str(), headers));
  }
  std::string site_path(const std::string& url) const {
    const std::string origin = site_->base_url();
    EXPECT_TRUE(url.starts_with(origin)) << url;
    return url.substr(origin.size());
  }

  // The browser's part: the login redirect, the provider's page, back at the callback's door.
  struct Started {
    std::string cookie;    // "name=value", as the browser sends it back
    std::string callback;  // path and query on the site
  };
  Started start(const std::string& login_path) {
    const Step login = site_get(login_path);
    EXPECT_EQ(login.status, 302);
    Started started;
    // Only "name=value" before the first ';' is kept, dropping the attributes, as a browser would
    // send it back.
    started.cookie = login.set_cookie.substr(0, login.set_cookie.find(';'));
    // The login redirect is followed to the simulator, whose authorize step redirects to the
    // site's callback with a code and a state.
    const Step provider = step_of(send("GET", path_of(login.location)));
    EXPECT_EQ(provider.status, 302) << provider.body;
    started.callback = site_path(provider.location);
    return started;
  }

  static httplib::Params query_of(const std::string& url) {
    httplib::Params params;
    // Without a '?', find gives npos, npos + 1 wraps to 0, and the whole string is parsed.
    httplib::detail::parse_query_text(url.substr(url.find('?') + 1), params);
    return params;
  }

  std::string site_secret_ = kClientSecret;
  // The site's clock starts at the simulator's start time; tests move it forward to make a sign-in
  // expire.
  std::atomic<TimeMs> site_clock_{sim::testing::test_start};
  std::atomic<int> exchanges_{0};
  std::string log() {
    std::lock_guard lock(log_mutex_);
    return access_log_;
  }

  std::mutex log_mutex_;
  std::string access_log_;
  std::unique_ptr<SiteServer> site_;
  std::unique_ptr<httplib::Client> site_client_;
  std::thread site_thread_;
};

TEST_F(SiteAgainstSimTest, GithubSignInEndsOnDeeplinkFromTheAppAndOnDashboardOtherwise) {
  // The same flow runs with and without from_app, which changes only the page the site redirects
  // to.
  for (const bool from_app : {true, false}) {
    const Started started =
        start(from_app ? "/auth/github/login?from_app=true" : "/auth/github/login");
    const Step done = site_get(started.callback, started.cookie);
    ASSERT_EQ(done.status, 302) << done.body;
    const std::string expected = site_->base_url() + (from_app ? "/deeplink?" : "/dashboard?") +
                                 "github_access_token=" + std::string(sim::demo::kGithubToken);
    EXPECT_EQ(done.location, expected);
    // A Set-Cookie that starts with an empty value shows that the sign-in cookie is cleared once
    // it has been used.
    EXPECT_EQ(done.set_cookie.find("notewell_signin_github=;"), 0u) << done.set_cookie;
  }
}

TEST_F(SiteAgainstSimTest, GitlabSignInHandsOverBothTokensAndTheAbsoluteExpiry) {
  const Started started = start("/auth/gitlab/login?from_app=true");
  const Step done = site_get(started.callback, started.cookie);
  ASSERT_EQ(done.status, 302) << done.body;
  EXPECT_TRUE(done.location.starts_with(site_->base_url() + "/deeplink?")) << done.location;
  // gitlab_expires_in is an absolute time in milliseconds. With the simulator clock at
  // 1,000,000,500 ms it is (1,000,000 + 7,200) × 1000 = 1,007,200,000, since the clock is cut to
  // whole seconds first.
  const httplib::Params keys = query_of(done.location);
  EXPECT_FALSE(keys.find("gitlab_access_token")->second.empty());
  EXPECT_FALSE(keys.find("gitlab_refresh_token")->second.empty());
  // The simulator's token was created at its own clock and lasts two hours.
  EXPECT_EQ(keys.find("gitlab_expires_in")->second,
            std::to_string((clock_.load() / 1000 + 7200) * 1000));
}

TEST_F(SiteAgainstSimTest, CallbackThatDoesNotMatchItsSignInExchangesNothing) {
  const Started started = start("/auth/github/login");
  // A cookie sealed with a different 32-byte key, under the right name, must fail to open.
  const std::string other_key_cookie =
      sign_in_cookie_name(Provider::kGithub) + "=" +
      seal_sign_in(start_sign_in(Provider::kGithub, false, site_clock_), std::string(32, 'x'));
  std::string wrong_state = started.callback;
  // The four characters right after "state=" are overwritten, so the state in the query no longer
  // matches the one in the cookie.
  wrong_state.replace(wrong_state.find("state=") + 6, 4, "AAAA");
  // The gitlab case swaps the 12-character "/auth/github" prefix, which sends GitHub's cookie to
  // GitLab's callback. The provider-error case checks that the description comes back
  // HTML-escaped.
  const struct {
    std::string name;
    std::string path;
    std::string cookie;
    int status;
    std::string says;
  } cases[] = {
      {"no cookie", started.callback, "", 400, "expired"},
      {"cookie signed by another key", started.callback, other_key_cookie, 400, "expired"},
      {"gitlab's callback", "/auth/gitlab" + started.callback.substr(12), started.cookie, 400,
       "expired"},
      {"state changed", wrong_state, started.cookie, 400, "does not match"},
      {"no state", "/auth/github/callback?code=x", started.cookie, 400, "does not match"},
      {"provider error", "/auth/github/callback?error=access_denied&error_description=%3Cb%3Eno",
       started.cookie, 400, "GitHub answered: &lt;b&gt;no"},
  };
  for (const auto& c : cases) {
    const Step step = site_get(c.path, c.cookie);
    EXPECT_EQ(step.status, c.status) << c.name;
    EXPECT_TRUE(step.location.empty()) << c.name;
    EXPECT_NE(step.body.find(c.says), std::string::npos) << c.name << ": " << step.body;
    EXPECT_NE(step.body.find("href=\"/login\""), std::string::npos) << c.name;
  }
  // None of the refused callbacks may reach a provider's token endpoint.
  EXPECT_EQ(exchanges_, 0);

  // Advancing the site clock by the whole lifetime makes an otherwise matching cookie and state
  // count as expired.
  site_clock_ += kSignInLifetimeMs;
  const Step late = site_get(started.callback, started.cookie);
  EXPECT_EQ(late.status, 400);
  EXPECT_NE(late.body.find("expired"), std::string::npos);
  EXPECT_EQ(exchanges_, 0);
}

TEST_F(SiteAgainstSimTest, ExchangeTheProviderRefusesEndsOnAnErrorPage) {
  for (const char* provider : {"github", "gitlab"}) {
    const Started started = start("/auth/" + std::string(provider) + "/login");
    // Redeem the code once, so that the site's own exchange is refused.
    const Step first = site_get(started.callback, started.cookie);
    ASSERT_EQ(first.status, 302);
    const Step again = site_get(started.callback, started.cookie);
    // The provider refuses a code that is redeemed twice, and the site then answers 502 with a
    // page instead of a redirect.
    EXPECT_EQ(again.status, 502) << provider;
    EXPECT_TRUE(again.location.empty());
    EXPECT_NE(again.body.find("refused the sign-in"), std::string::npos) << again.body;
    EXPECT_NE(again.body.find("href=\"/login\""), std::string::npos);
  }
}

class SiteWithWrongSecretTest : public SiteAgainstSimTest {
 protected:
  // It is set in the constructor so that it is in place before SetUp copies it into the context.
  SiteWithWrongSecretTest() { site_secret_ = "not-the-secret"; }
};

TEST_F(SiteWithWrongSecretTest, ProviderRejectingTheClientEndsOnAnErrorPage) {
  const Started started = start("/auth/gitlab/login?from_app=true");
  const Step done = site_get(started.callback, started.cookie);
  EXPECT_EQ(done.status, 502);
  EXPECT_TRUE(done.location.empty());
  EXPECT_NE(done.body.find("Client authentication failed"), std::string::npos) << done.body;
  // The provider's message reaches the page, but the secret the site sent does not.
  EXPECT_EQ(done.body.find("not-the-secret"), std::string::npos);
}

TEST_F(SiteAgainstSimTest, RefreshAnswersGitlabsFieldsOnceAndFailsForASpentToken) {
  const Started started = start("/auth/gitlab/login");
  const Step done = site_get(started.callback, started.cookie);
  const std::string refresh_token = query_of(done.location).find("gitlab_refresh_token")->second;

  const Step refreshed =
      site_get("/auth/gitlab/refresh?refresh_token=" + refresh_token, {}, "notewell-ui://app");
  ASSERT_EQ(refreshed.status, 200) << refreshed.body;
  const auto body = nlohmann::json::parse(refreshed.body);
  EXPECT_FALSE(body["access_token"].get<std::string>().empty());
  // The refresh returns a new refresh token, and the old one is spent from then on.
  EXPECT_NE(body["refresh_token"].get<std::string>(), refresh_token);
  EXPECT_EQ(body["expires_in"], 7200);
  // created_at is the simulator's clock in whole seconds.
  EXPECT_EQ(body["created_at"], clock_.load() / 1000);

  const Step spent = site_get("/auth/gitlab/refresh?refresh_token=" + refresh_token);
  EXPECT_EQ(spent.status, 400);
  // A missing refresh_token and an empty one are both refused.
  EXPECT_EQ(site_get("/auth/gitlab/refresh").status, 400);
  EXPECT_EQ(site_get("/auth/gitlab/refresh?refresh_token=").status, 400);
}

TEST_F(SiteAgainstSimTest, RefreshAllowsTheAppAndTheSiteAsOriginsAndNoOneElse) {
  const auto allowed = [this](const std::string& origin) {
    const auto result = site_client_->Get("/auth/gitlab/refresh?refresh_token=nope",
                                          httplib::Headers{{"Origin", origin}});
    // "?" marks a failed request, so it cannot be confused with the empty header that a refused
    // origin gets.
    return result ? result->get_header_value("Access-Control-Allow-Origin") : "?";
  };
  EXPECT_EQ(allowed("notewell-ui://app"), "notewell-ui://app");
  EXPECT_EQ(allowed(site_->base_url()), site_->base_url());
  // An unlisted origin and the literal origin "null" get no allow header.
  EXPECT_EQ(allowed("https://evil.example"), "");
  EXPECT_EQ(allowed("null"), "");
}

TEST_F(SiteAgainstSimTest, AccessLogHasPathsButNoCodeStateTokenOrCookie) {
  const Started started = start("/auth/gitlab/login?from_app=true");
  const Step done = site_get(started.callback, started.cookie);
  const std::string refresh_token = query_of(done.location).find("gitlab_refresh_token")->second;
  site_get("/auth/gitlab/refresh?refresh_token=" + refresh_token);
  const httplib::Params callback = query_of(started.callback);
  // A request is logged once its answer has gone out, and each request here comes on its own
  // connection, so the lines may be written in either order.
  EXPECT_TRUE(wait_until([this] {
    const std::string log = this->log();
    return log.find("GET /auth/gitlab/callback 302") != std::string::npos &&
           log.find("GET /auth/gitlab/refresh 200") != std::string::npos;
  })) << log();
  const std::string log = this->log();
  // The code, the state, the refresh token, the cookie value and even the from_app key must all be
  // absent, since the log line drops queries and headers.
  for (const std::string& secret :
       {callback.find("code")->second, callback.find("state")->second, refresh_token,
        started.cookie.substr(started.cookie.find('=') + 1), std::string("from_app")}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace notewell::site
