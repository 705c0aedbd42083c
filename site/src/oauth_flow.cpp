/*
 * Builds the URLs and form bodies of the OAuth authorisation-code flow with PKCE for GitHub and
 * GitLab: the provider's authorisation page, its token endpoint, the code-exchange and GitLab
 * refresh forms, and the hand-over URL the browser is sent to with its tokens. Every function is a
 * pure function of the configuration, the public URL and its arguments; the same `callback_url`
 * appears in the authorisation request and in both forms.
 */
#include "oauth_flow.hpp"

#include "crypto.hpp"

namespace notewell::site {
namespace {

// GitHub: the notification inbox, and the private repositories it links to. GitLab: reading
// the projects the user watches and the user's own profile.
constexpr const char* kGithubScope = "notifications repo";
constexpr const char* kGitlabScope = "read_api read_user";

std::string handover_url(const BaseUrl& public_url, bool from_app, const FormFields& keys) {
  // The target page depends on `from_app`, and the keys are appended through `encode_query`.
  return public_url.text() + (from_app ? "/deeplink?" : "/dashboard?") + encode_query(keys);
}

}  // namespace

std::string callback_url(const BaseUrl& public_url, Provider provider) {
  // The public URL's text followed by "/auth/", the provider's slug and "/callback".
  return public_url.text() + "/auth/" + std::string(provider_slug(provider)) + "/callback";
}

std::string authorize_url(const SiteConfig& config, const BaseUrl& public_url,
                          const SignInState& sign_in) {
  const Provider provider = sign_in.provider;
  FormFields params{{"client_id", config.client(provider).client_id},
                    {"redirect_uri", callback_url(public_url, provider)}};
  // Only GitLab gets `response_type=code`; the other parameters are the same for both providers,
  // in this order.
  if (provider == Provider::kGitlab) params.emplace_back("response_type", "code");
  params.emplace_back("scope", provider == Provider::kGithub ? kGithubScope : kGitlabScope);
  params.emplace_back("state", sign_in.state);
  // Only the challenge leaves here; the verifier itself is sent later, in `code_exchange_form`.
  params.emplace_back("code_challenge", pkce_s256_challenge(sign_in.code_verifier));
  params.emplace_back("code_challenge_method", "S256");
  const std::string page = provider == Provider::kGithub
                               ? config.github_web_url.text() + "/login/oauth/authorize"
                               : config.gitlab_url.text() + "/oauth/authorize";
  return page + "?" + encode_query(params);
}

BaseUrl token_endpoint(const SiteConfig& config, Provider provider) {
  // A copy of the provider's web base URL, with the token path appended to whatever path it
  // already has.
  BaseUrl endpoint = provider == Provider::kGithub ? config.github_web_url : config.gitlab_url;
  endpoint.path += provider == Provider::kGithub ? "/login/oauth/access_token" : "/oauth/token";
  return endpoint;
}

FormFields code_exchange_form(const SiteConfig& config, const BaseUrl& public_url,
                              Provider provider, const std::string& code,
                              const std::string& code_verifier) {
  const OauthClient& client = config.client(provider);
  FormFields form{{"client_id", client.client_id},
                  {"client_secret", client.client_secret},
                  {"code", code},
                  {"redirect_uri", callback_url(public_url, provider)},
                  {"code_verifier", code_verifier}};
  // Only GitLab's form names its grant type.
  if (provider == Provider::kGitlab) form.emplace_back("grant_type", "authorization_code");
  return form;
}

FormFields gitlab_refresh_form(const SiteConfig& config, const BaseUrl& public_url,
                               const std::string& refresh_token) {
  return {{"client_id", config.gitlab.client_id},
          {"client_secret", config.gitlab.client_secret},
          {"refresh_token", refresh_token},
          {"grant_type", "refresh_token"},
          {"redirect_uri", callback_url(public_url, Provider::kGitlab)}};
}

std::string github_handover_url(const BaseUrl& public_url, bool from_app,
                                const std::string& access_token) {
  return handover_url(public_url, from_app, {{"github_access_token", access_token}});
}

std::string gitlab_handover_url(const BaseUrl& public_url, bool from_app,
                                const GitlabTokens& tokens) {
  return handover_url(public_url, from_app,
                      {{"gitlab_access_token", tokens.access_token},
                       {"gitlab_refresh_token", tokens.refresh_token},
                       {"gitlab_expires_in", std::to_string(tokens.expires_at_ms())}});
}

}  // namespace notewell::site
