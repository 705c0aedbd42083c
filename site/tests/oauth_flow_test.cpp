/*
 * Exercises the OAuth sign-in helpers without a network. It covers the provider authorize URL
 * built from a sign-in state, the handover URLs that pass tokens on, the form sent to the token
 * endpoint, and the parsing of token and error answers. One test config points both providers at a
 * fixed loopback address, and query_of and param take the authorize URL apart field by field.
 */
#include "oauth_flow.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include "crypto.hpp"

namespace notewell::site {
namespace {

// GitHub's web URL carries a path prefix so the tests can see that it is kept. Both client secrets
// contain "secret", so a search for that substring finds any leak into a URL.
SiteConfig test_config() {
  SiteConfig config;
  config.github_web_url = *parse_base_url("http://127.0.0.1:9/web/github");
  config.gitlab_url = *parse_base_url("http://127.0.0.1:9");
  config.github = {"gh-id", "gh-secret"};
  config.gitlab = {"gl-id", "gl-secret"};
  return config;
}

// Splits at the first '?': the left part goes to page and the right part is decoded as query
// fields. Without a '?', find returns npos, page becomes the whole URL, and npos + 1 wraps to 0,
// so the whole URL is parsed as the query.
httplib::Params query_of(const std::string& url, std::string* page = nullptr) {
  const std::size_t question = url.find('?');
  if (page != nullptr) *page = url.substr(0, question);
  httplib::Params params;
  httplib::detail::parse_query_text(url.substr(question + 1), params);
  return params;
}

// Fails the test unless the key occurs exactly once, which catches duplicated fields. Returns an
// empty string when the key is absent.
std::string param(const httplib::Params& params, const std::string& key) {
  EXPECT_EQ(params.count(key), 1u) << key;
  const auto found = params.find(key);
  return found == params.end() ? "" : found->second;
}

TEST(OauthFlow, AuthorizeUrlCarriesStateAndS256ChallengeButNeverTheVerifierOrSecret) {
  const SiteConfig config = test_config();
  const BaseUrl site = *parse_base_url("https://notewell.example");
  for (const Provider provider : {Provider::kGithub, Provider::kGitlab}) {
    const SignInState sign_in = start_sign_in(provider, true, 0);
    std::string page;
    const std::string url = authorize_url(config, site, sign_in);
    const httplib::Params params = query_of(url, &page);
    EXPECT_EQ(page, provider == Provider::kGithub
                        ? "http://127.0.0.1:9/web/github/login/oauth/authorize"
                        : "http://127.0.0.1:9/oauth/authorize");
    EXPECT_EQ(param(params, "client_id"), config.client(provider).client_id);
    EXPECT_EQ(
        param(params, "redirect_uri"),
        "https://notewell.example/auth/" + std::string(provider_slug(provider)) + "/callback");
    EXPECT_EQ(param(params, "state"), sign_in.state);
    EXPECT_EQ(param(params, "code_challenge"), pkce_s256_challenge(sign_in.code_verifier));
    EXPECT_EQ(param(params, "code_challenge_method"), "S256");
    // Only the S256 challenge of the verifier may appear in the URL, never the verifier itself.
    EXPECT_EQ(url.find(sign_in.code_verifier), std::string::npos);
    EXPECT_EQ(url.find("secret"), std::string::npos);
  }
  EXPECT_EQ(param(query_of(authorize_url(config, site, start_sign_in(Provider::kGitlab, false, 0))),
                  "response_type"),
            "code");
}

TEST(OauthFlow, HandoverGoesToDeeplinkFromTheAppAndToDashboardOtherwise) {
  const BaseUrl site = *parse_base_url("https://notewell.example");
  // The "+" in the token must be percent-encoded as %2B, because a bare "+" in a query decodes as
  // a space.
  EXPECT_EQ(github_handover_url(site, true, "gho_a+b"),
            "https://notewell.example/deeplink?github_access_token=gho_a%2Bb");
  EXPECT_EQ(github_handover_url(site, false, "t"),
            "https://notewell.example/dashboard?github_access_token=t");
  const GitlabTokens tokens{"access", "refresh", 7200, 1'714'550'400};
  // gitlab_expires_in is an absolute time in milliseconds: (created_at 1714550400 + expires_in
  // 7200) * 1000 = 1714557600000.
  EXPECT_EQ(gitlab_handover_url(site, true, tokens),
            "https://notewell.example/deeplink?gitlab_access_token=access&gitlab_refresh_token="
            "refresh&gitlab_expires_in=1714557600000");
}

TEST(OauthFlow, CodeExchangeSendsSecretVerifierAndTheSameRedirectUri) {
  const SiteConfig config = test_config();
  const BaseUrl site = *parse_base_url("http://127.0.0.1:8080");
  const FormFields gitlab = code_exchange_form(config, site, Provider::kGitlab, "c", "v");
  const FormFields expected{
      {"client_id", "gl-id"}, {"client_secret", "gl-secret"},
      {"code", "c"},          {"redirect_uri", "http://127.0.0.1:8080/auth/gitlab/callback"},
      {"code_verifier", "v"}, {"grant_type", "authorization_code"}};
  EXPECT_EQ(gitlab, expected);
  // The GitHub token path keeps the web URL's /web/github prefix, while GitLab's token endpoint
  // sits under the origin root.
  EXPECT_EQ(token_endpoint(config, Provider::kGithub).path, "/web/github/login/oauth/access_token");
  EXPECT_EQ(token_endpoint(config, Provider::kGitlab).text(), "http://127.0.0.1:9/oauth/token");
}

TEST(TokenAnswers, GithubTokenOnlyFromASuccessfulAnswer) {
  EXPECT_EQ(parse_github_token_answer(R"({"access_token":"gho_x","token_type":"bearer"})"),
            "gho_x");
  // These are refused: an error field even beside a token, an empty token, a non-string token,
  // text that is not JSON, and a JSON array.
  for (const char* body : {R"({"error":"bad_verification_code","access_token":"x"})",
                           R"({"access_token":""})", R"({"access_token":5})", "not json", "[]"}) {
    EXPECT_FALSE(parse_github_token_answer(body)) << body;
  }
}

TEST(TokenAnswers, GitlabTokensNeedBothTokensAndSaneTimes) {
  const auto tokens = parse_gitlab_token_answer(
      R"({"access_token":"a","refresh_token":"r","expires_in":7200,"created_at":1714550400})", 1);
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->expires_at_ms(), 1'714'557'600'000);
  const auto without_created_at =
      parse_gitlab_token_answer(R"({"access_token":"a","refresh_token":"r","expires_in":60})", 100);
  ASSERT_TRUE(without_created_at);
  EXPECT_EQ(without_created_at->expires_at_ms(), 160'000);
  // These are refused: either token missing, an expires_in that is missing, a string or negative,
  // a created_at of 1e300 that fits no integer, an expires_in at the 64-bit maximum that would
  // overflow once added and scaled to milliseconds, and an error answer.
  for (const char* body : {
           R"({"refresh_token":"r","expires_in":7200,"created_at":1})",
           R"({"access_token":"a","expires_in":7200,"created_at":1})",
           R"({"access_token":"a","refresh_token":"r","created_at":1})",
           R"({"access_token":"a","refresh_token":"r","expires_in":"7200","created_at":1})",
           R"({"access_token":"a","refresh_token":"r","expires_in":-1,"created_at":1})",
           R"({"access_token":"a","refresh_token":"r","expires_in":7200,"created_at":1e300})",
           R"({"access_token":"a","refresh_token":"r","expires_in":9223372036854775807})",
           R"({"error":"invalid_grant"})",
       }) {
    EXPECT_FALSE(parse_gitlab_token_answer(body, 1)) << body;
  }
}

TEST(TokenAnswers, ErrorTextPrefersTheDescription) {
  EXPECT_EQ(oauth_error_text(R"({"error":"invalid_grant","error_description":"Expired."})"),
            "Expired.");
  EXPECT_EQ(oauth_error_text(R"({"error":"invalid_grant"})"), "invalid_grant");
  EXPECT_EQ(oauth_error_text("<html>"), "");
}

}  // namespace
}  // namespace notewell::site
