#pragma once

#include <functional>
#include <string>

#include "provider_client.hpp"
#include "signin_cookie.hpp"
#include "site_config.hpp"

namespace notewell::site {

// Everything a request handler reads: fixed once the server is bound, shared by all threads.
struct SiteContext {
  SiteConfig config;
  BaseUrl public_url;
  std::string cookie_key;
  std::function<TimeMs()> clock;
  std::function<ProviderAnswer(const BaseUrl&, const FormFields&)> post_form = site::post_form;

  bool secure_cookies() const { return public_url.https; }
};

}  // namespace notewell::site
