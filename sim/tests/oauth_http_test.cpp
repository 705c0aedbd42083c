/*
 * Drives the simulator's sign-in flows over HTTP. It covers GitHub and GitLab sign-in through the
 * website's login routes, GitLab token refresh and expiry against the fixture's clock_, refused
 * OAuth exchanges on both providers, and the website's update check. The OauthHttp helper follow
 * walks 302 redirects on this server until one leaves it or reaches a given path. query_of parses
 * the query string of a returned URL. Tokens handed back by a flow are then replayed against the
 * API routes to show whether they are accepted, refreshed or revoked.
 */
#include "http/url_codec.hpp"
#include "oauth/token_registry.hpp"
#include "sim_server_fixture.hpp"

namespace notewell::sim::testing {
namespace {

using nlohmann::json;

class OauthHttp : public SimServerTest {
 protected:
  // Follows redirects that stay on this server; returns the first Location that leaves it
  // or whose path is `stop_at`.
  std::string follow(std::string path, const std::string& stop_at) {
    // At most ten hops; a longer chain is reported as a failure, so a redirect loop cannot hang
    // the test.
    for (int hop = 0; hop < 10; ++hop) {
      const auto result = send("GET", path);
      EXPECT_TRUE(result);
      if (!result) return {};
      EXPECT_EQ(result->status, 302) << path << ": " << result->body;
      // Any answer other than 302 ends the walk with an empty string after the failure is
      // recorded.
      if (result->status != 302) return {};
      const std::string location = result->get_header_value("Location");
      // The check for stop_at searches the whole Location, query included, not just its path.
      if (!location.starts_with(base()) || location.find(stop_at) != std::string::npos) {
        return location;
      }
      // Only the path is kept for the next hop, because send addresses this server.
      path = path_of(location);
    }
    ADD_FAILURE() << "too many redirects";
    return {};
  }
  static QueryParams query_of(const std::string& url) {
    const auto question = url.find('?');
    // A URL without '?' parses as an empty query.
    return QueryParams::parse(question == std::string::npos ? "" : url.substr(question + 1));
  }
};

TEST_F(OauthHttp, GithubSignInThroughTheWebsiteEndsOnTheDeeplinkPage) {
  // from_app=true makes the chain end on /site/deeplink with the GitHub token in its query.
  const std::string landing = follow("/site/auth/github/login?from_app=true", "/site/deeplink");
  ASSERT_TRUE(landing.starts_with(base() + "/site/deeplink?")) << landing;
  const auto token = query_of(landing).get("github_access_token");
  ASSERT_TRUE(token);
  EXPECT_EQ(*token, demo::kGithubToken);
  const auto user = send("GET", "/user", {{"Authorization", "Bearer " + *token}});
  ASSERT_TRUE(user);
  EXPECT_EQ(user->status, 200);
  // The stand-in page hands the token on as a deep link.
  const auto page = send("GET", path_of(landing));
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("notewell://github_access_token="), std::string::npos);

  // Without from_app the same login ends on /site/dashboard instead.
  const std::string browser = follow("/site/auth/github/login", "/site/dashboard");
  EXPECT_TRUE(browser.starts_with(base() + "/site/dashboard?github_access_token=")) << browser;
}

TEST_F(OauthHttp, GitlabSignInRefreshAndExpiry) {
  const std::string landing = follow("/site/auth/gitlab/login?from_app=true", "/site/deeplink");
  const QueryParams handover = query_of(landing);
  const auto access = handover.get("gitlab_access_token");
  const auto refresh = handover.get("gitlab_refresh_token");
  const auto expires = handover.get("gitlab_expires_in");
  ASSERT_TRUE(access && refresh && expires) << landing;
  // The absolute expiry in milliseconds: (created_at + expires_in) * 1000.
  EXPECT_EQ(std::stoll(*expires),
            (clock_.load() / one_second + gitlab_token_lifetime_seconds) * 1000);
  const auto bearer = [](const std::string& token) {
    return httplib::Headers{{"Authorization", "Bearer " + token}};
  };
  EXPECT_EQ(send("GET", "/api/v4/user", bearer(*access))->status, 200);

  const auto renewed = send("GET", "/site/auth/gitlab/refresh?refresh_token=" + *refresh);
  ASSERT_TRUE(renewed);
  ASSERT_EQ(renewed->status, 200);
  const json tokens = json_of(renewed);
  for (const char* field : {"access_token", "refresh_token", "expires_in", "created_at"}) {
    EXPECT_TRUE(tokens.contains(field)) << field;
  }
  // The refresh answer gives a relative expires_in plus a created_at in whole seconds of the
  // fixture clock, not the absolute milliseconds of the handover.
  EXPECT_EQ(tokens["expires_in"], gitlab_token_lifetime_seconds);
  EXPECT_EQ(tokens["created_at"], clock_.load() / one_second);
  // As on GitLab, the refresh revoked the old pair.
  const auto revoked = send("GET", "/api/v4/user", bearer(*access));
  EXPECT_EQ(revoked->status, 401);
  EXPECT_EQ(json_of(revoked)["error"], "invalid_token");
  // Reusing the spent refresh token gives 400.
  EXPECT_EQ(send("GET", "/site/auth/gitlab/refresh?refresh_token=" + *refresh)->status, 400);

  const std::string fresh = tokens["access_token"];
  EXPECT_EQ(send("GET", "/api/v4/user", bearer(fresh))->status, 200);
  // Advancing the clock by exactly the lifetime is already enough to expire the fresh token, and
  // the error description must mention expiry.
  clock_ += gitlab_token_lifetime_seconds * one_second;
  const auto expired = send("GET", "/api/v4/user", bearer(fresh));
  EXPECT_EQ(expired->status, 401);
  EXPECT_NE(json_of(expired)["error_description"].get<std::string>().find("expired"),
            std::string::npos);

  // The configured demo refresh token works once, like any other.
  EXPECT_EQ(send("GET", "/site/auth/gitlab/refresh?refresh_token=" +
                            std::string(demo::kGitlabRefreshToken))
                ->status,
            200);
  // Refreshing the demo pair revokes the demo access token too.
  EXPECT_EQ(send("GET", "/api/v4/user", bearer(std::string(demo::kGitlabAccessToken)))->status,
            401);
}

TEST_F(OauthHttp, ProvidersRefuseBadExchanges) {
  // A code for GitHub, with PKCE.
  const std::string verifier = "verifier-of-some-length-0123456789abcdefghij";
  // Builds an authorize request with an S256 PKCE challenge derived from verifier. The 302 back
  // must echo the state and carry the one-time code.
  QueryParams authorize;
  authorize.add("client_id", "notewell-site");
  authorize.add("redirect_uri", "http://127.0.0.1:9/callback");
  authorize.add("state", "s1");
  authorize.add("code_challenge", pkce_s256(verifier));
  authorize.add("code_challenge_method", "S256");
  const auto redirected = send("GET", "/web/github/login/oauth/authorize?" + authorize.encode());
  ASSERT_TRUE(redirected);
  ASSERT_EQ(redirected->status, 302);
  const QueryParams back = query_of(redirected->get_header_value("Location"));
  EXPECT_EQ(back.get("state"), "s1");
  const std::string code = back.get("code").value_or("");

  // Posts a form to the GitHub token route asking for a JSON answer, and returns the decoded body.
  const auto exchange = [&](const std::string& body) {
    return json_of(send(
        "POST", "/web/github/login/oauth/access_token",
        {{"Accept", "application/json"}, {"Content-Type", "application/x-www-form-urlencoded"}},
        body));
  };
  EXPECT_EQ(exchange("client_id=notewell-site&code=" + code + "&code_verifier=wrong")["error"],
            "bad_verification_code");
  // A code is good for one exchange only, even a failed one.
  EXPECT_EQ(
      exchange("client_id=notewell-site&code=" + code + "&code_verifier=" + verifier)["error"],
      "bad_verification_code");
  // An unknown client_id gets incorrect_client_credentials whatever the code.
  EXPECT_EQ(exchange("client_id=someone-else&code=x")["error"], "incorrect_client_credentials");

  // The authorize page also refuses an unknown client, with 404.
  const auto unknown_app = send("GET", "/web/github/login/oauth/authorize?client_id=other");
  ASSERT_TRUE(unknown_app);
  EXPECT_EQ(unknown_app->status, 404);

  const auto gitlab = [&](const std::string& body) {
    return send("POST", "/oauth/token", {{"Content-Type", "application/x-www-form-urlencoded"}},
                body);
  };
  // An unknown code, an unknown refresh token and an unsupported grant_type each give 400 at
  // GitLab's token route. An unknown client gives 401 instead.
  EXPECT_EQ(gitlab("grant_type=authorization_code&client_id=notewell-site&code=nope")->status, 400);
  EXPECT_EQ(gitlab("grant_type=refresh_token&client_id=notewell-site&refresh_token=nope")->status,
            400);
  EXPECT_EQ(gitlab("grant_type=password&client_id=notewell-site")->status, 400);
  EXPECT_EQ(gitlab("grant_type=refresh_token&client_id=other&refresh_token=x")->status, 401);
}

TEST_F(OauthHttp, WebsiteUpdateCheckFindsNothingNew) {
  // The update check for this platform and version answers 204, meaning no newer build.
  const auto result = send("GET", "/site/version/linux/0.17.6?arch=x86_64");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 204);
}

}  // namespace
}  // namespace notewell::sim::testing
