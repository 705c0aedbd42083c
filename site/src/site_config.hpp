#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "provider.hpp"
#include "url.hpp"

namespace notewell::site {

struct OauthClient {
  std::string client_id;
  std::string client_secret;
  bool configured() const { return !client_id.empty(); }
};

struct SiteConfig {
  std::string host = "127.0.0.1";
  int port = 8080;
  // Empty until the server is bound: it then defaults to the listening address.
  std::optional<BaseUrl> public_url;
  BaseUrl github_web_url;
  BaseUrl github_api_url;
  BaseUrl gitlab_url;
  OauthClient github;
  OauthClient gitlab;
  std::string releases_dir;
  // The UI build served in browser mode; empty: none.
  std::string ui_dir;
  // Optional links of the landing page, handed to the UI through /config.js.
  std::string maker_profile_url;
  std::string source_repository_url;
  // Empty: the process makes up a key of its own (one instance only).
  std::string cookie_key;
  // Origins allowed to call the token refresh besides the site's own: the desktop app's
  // document origin.
  std::vector<std::string> extra_cors_origins{"notewell-ui://app"};
  bool quiet = false;
  bool help = false;
  bool version = false;

  const OauthClient& client(Provider provider) const {
    return provider == Provider::kGithub ? github : gitlab;
  }
};

struct ConfigResult {
  std::optional<SiteConfig> config;
  std::string error;
};

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

inline constexpr std::size_t kMinCookieKeyLength = 32;

// Command-line options win over environment variables; secrets come only from the
// environment so that they never show in a process listing.
ConfigResult parse_site_config(const std::vector<std::string_view>& arguments,
                               const EnvLookup& env);

std::string site_usage_text();

}  // namespace notewell::site
