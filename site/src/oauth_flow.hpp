#pragma once

#include <string>
#include <utility>
#include <vector>

#include "provider.hpp"
#include "signin_cookie.hpp"
#include "site_config.hpp"
#include "token_answers.hpp"

namespace notewell::site {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Where the provider sends the browser back: PUBLIC_SITE_URL/auth/{provider}/callback.
std::string callback_url(const BaseUrl& public_url, Provider provider);

// The provider's authorisation page for this sign-in, with state and the S256 challenge.
std::string authorize_url(const SiteConfig& config, const BaseUrl& public_url,
                          const SignInState& sign_in);

// The token endpoint, as origin and path.
BaseUrl token_endpoint(const SiteConfig& config, Provider provider);

// The form that trades an authorisation code for tokens.
FormFields code_exchange_form(const SiteConfig& config, const BaseUrl& public_url,
                              Provider provider, const std::string& code,
                              const std::string& code_verifier);

// The form of GitLab's refresh grant.
FormFields gitlab_refresh_form(const SiteConfig& config, const BaseUrl& public_url,
                               const std::string& refresh_token);

// The page of the UI the browser ends on: "/deeplink" when the sign-in came from the desktop
// app, "/dashboard" otherwise, with the hand-over keys in the query.
std::string github_handover_url(const BaseUrl& public_url, bool from_app,
                                const std::string& access_token);
std::string gitlab_handover_url(const BaseUrl& public_url, bool from_app,
                                const GitlabTokens& tokens);

}  // namespace notewell::site
