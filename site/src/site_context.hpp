#pragma once

#include <functional>
#include <memory>
#include <string>

#include "provider_client.hpp"
#include "signin_cookie.hpp"
#include "site_config.hpp"

namespace notewell::site {

class UiDocuments;

// Everything a request handler reads: fixed once the server is bound, shared by all threads.
struct SiteContext {
  SiteConfig config;
  BaseUrl public_url;
  std::string cookie_key;
  std::function<TimeMs()> clock;
  // The UI build for browser mode, or null.
  std::shared_ptr<const UiDocuments> ui;
  std::function<ProviderAnswer(const BaseUrl&, const FormFields&)> post_form = site::post_form;

  bool secure_cookies() const { return public_url.https; }
};

}  // namespace notewell::site
