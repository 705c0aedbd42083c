/*
 * Builds SiteConfig from command-line arguments and an environment lookup. Arguments are collected
 * first. Each valued setting is then resolved as option, then environment variable, then default,
 * and validated. Secrets and the cookie key are read from the environment only. The first problem
 * found is returned as an error message, with no config.
 */
#include "site_config.hpp"

#include <charconv>
#include <map>

namespace notewell::site {
namespace {

// Links a URL option to its environment variable, its default and the SiteConfig member it fills.
struct UrlSetting {
  std::string_view option;
  std::string_view variable;
  std::string_view fallback;
  BaseUrl SiteConfig::*field;
};

// These three settings always get a value: the default when neither the option nor the variable is
// given.
constexpr UrlSetting kUrlSettings[] = {
    {"--github-web-url", "GITHUB_WEB_URL", "https://github.com", &SiteConfig::github_web_url},
    {"--github-api-url", "GITHUB_API_URL", "https://api.github.com", &SiteConfig::github_api_url},
    {"--gitlab-url", "GITLAB_DEFAULT_URL", "https://gitlab.com", &SiteConfig::gitlab_url},
};

// Options that take a value, and the variable each falls back to.
const std::map<std::string_view, std::string_view>& valued_options() {
  // A function-local static, built on first use. Its keys decide which options take a value.
  static const std::map<std::string_view, std::string_view> options{
      {"--host", "NOTEWELL_SITE_HOST"},
      {"--port", "NOTEWELL_SITE_PORT"},
      {"--public-url", "PUBLIC_SITE_URL"},
      {"--releases", "NOTEWELL_RELEASES_DIR"},
      {"--ui", "NOTEWELL_UI_DIR"},
      {"--maker-profile-url", "MAKER_PROFILE_URL"},
      {"--source-repository-url", "SOURCE_REPOSITORY_URL"},
      {"--github-client-id", "NOTEWELL_GITHUB_CLIENT_ID"},
      {"--gitlab-client-id", "NOTEWELL_GITLAB_CLIENT_ID"},
      {"--github-web-url", "GITHUB_WEB_URL"},
      {"--github-api-url", "GITHUB_API_URL"},
      {"--gitlab-url", "GITLAB_DEFAULT_URL"},
  };
  return options;
}

}  // namespace

ConfigResult parse_site_config(const std::vector<std::string_view>& arguments,
                               const EnvLookup& env) {
  SiteConfig config;
  std::map<std::string_view, std::string> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // These flags take no value, and may appear in any order among the others.
    if (argument == "--help" || argument == "-h") {
      config.help = true;
    } else if (argument == "--version") {
      config.version = true;
    } else if (argument == "--quiet") {
      config.quiet = true;
    } else if (valued_options().contains(argument)) {
      // A valued option as the last argument is an error.
      if (i + 1 >= arguments.size())
        return {std::nullopt, std::string(argument) + " needs a value"};
      // A repeated option keeps the last value given.
      given[argument] = std::string(arguments[++i]);
    } else {
      // Any other argument, including a bare word, stops parsing with an error.
      return {std::nullopt, "unknown option " + std::string(argument)};
    }
  }
  // An option's value is used as given, even if empty. An empty environment variable counts as
  // unset.
  const auto setting = [&](std::string_view option) -> std::optional<std::string> {
    if (const auto found = given.find(option); found != given.end()) return found->second;
    auto value = env(valued_options().at(option));
    if (value && value->empty()) return std::nullopt;
    return value;
  };

  if (const auto host = setting("--host")) config.host = *host;
  if (const auto port = setting("--port")) {
    int value = -1;
    const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
    // "8080x", "+80" and "-1" are refused. 0 is accepted and asks for a free port.
    if (error != std::errc{} || end != port->data() + port->size() || value < 0 || value > 65535) {
      return {std::nullopt, "the port must be a number from 0 to 65535"};
    }
    config.port = value;
  }
  if (const auto public_url = setting("--public-url")) {
    // Left empty when unset, so the listening address can be used later.
    config.public_url = parse_base_url(*public_url);
    if (!config.public_url) return {std::nullopt, "PUBLIC_SITE_URL must be an http(s) address"};
  }
  for (const UrlSetting& url : kUrlSettings) {
    // An unset or empty value falls back to the default, and the default is validated like any
    // other value.
    const auto parsed = parse_base_url(setting(url.option).value_or(std::string(url.fallback)));
    if (!parsed) return {std::nullopt, std::string(url.option) + " must be an http(s) address"};
    config.*url.field = *parsed;
  }
  config.releases_dir = setting("--releases").value_or("");
  config.ui_dir = setting("--ui").value_or("");
  // These links are optional, but a given one must parse. The raw text is stored, not the parsed
  // form.
  for (const auto& [option, field] :
       {std::pair{"--maker-profile-url", &SiteConfig::maker_profile_url},
        std::pair{"--source-repository-url", &SiteConfig::source_repository_url}}) {
    const auto value = setting(option);
    if (value && !parse_base_url(*value)) {
      return {std::nullopt, std::string(option) + " must be an http(s) address"};
    }
    config.*field = value.value_or("");
  }
  config.github.client_id = setting("--github-client-id").value_or("");
  config.gitlab.client_id = setting("--gitlab-client-id").value_or("");
  // Secrets are read from the environment only. An unset secret becomes empty.
  config.github.client_secret = env("NOTEWELL_GITHUB_CLIENT_SECRET").value_or("");
  config.gitlab.client_secret = env("NOTEWELL_GITLAB_CLIENT_SECRET").value_or("");
  config.cookie_key = env("NOTEWELL_COOKIE_KEY").value_or("");
  // A key from 1 to 31 characters long is refused; an empty key is handled below.
  if (!config.cookie_key.empty() && config.cookie_key.size() < kMinCookieKeyLength) {
    return {std::nullopt, "NOTEWELL_COOKIE_KEY must be at least 32 characters long"};
  }
  // A public https site runs as several instances, and a sign-in may start on one and end on
  // another: a key of each process would refuse it. Only local development may go without.
  if (config.cookie_key.empty() && config.public_url && config.public_url->https) {
    return {std::nullopt,
            "NOTEWELL_COOKIE_KEY is required when PUBLIC_SITE_URL is https: every instance "
            "behind the address must sign the sign-in cookie with the same key"};
  }
  // An empty error string means success.
  return {std::move(config), {}};
}

std::string site_usage_text() {
  // Describes the options and their variables; the defaults shown match SiteConfig and
  // kUrlSettings.
  return R"(Usage: notewell-site [options]

The Notewell website: OAuth sign-in with GitHub and GitLab, GitLab token refresh,
update manifests, downloads and the UI's documents for browsers.

Options (each also read from the environment variable in brackets):
  --host H              address to listen on [NOTEWELL_SITE_HOST] (127.0.0.1)
  --port N              port, 0 for a free one [NOTEWELL_SITE_PORT] (8080)
  --public-url URL      the site's public address [PUBLIC_SITE_URL] (the listening address)
  --releases DIR        release folder [NOTEWELL_RELEASES_DIR]
  --ui DIR              the UI build served in browser mode [NOTEWELL_UI_DIR]
  --maker-profile-url URL      [MAKER_PROFILE_URL] (optional landing-page link)
  --source-repository-url URL  [SOURCE_REPOSITORY_URL] (optional landing-page link)
  --github-client-id ID [NOTEWELL_GITHUB_CLIENT_ID]
  --gitlab-client-id ID [NOTEWELL_GITLAB_CLIENT_ID]
  --github-web-url URL  GitHub's authorisation pages [GITHUB_WEB_URL] (https://github.com)
  --github-api-url URL  [GITHUB_API_URL] (https://api.github.com)
  --gitlab-url URL      [GITLAB_DEFAULT_URL] (https://gitlab.com)
  --quiet               no access log
  --help, --version

Secrets, from the environment only:
  NOTEWELL_GITHUB_CLIENT_SECRET, NOTEWELL_GITLAB_CLIENT_SECRET,
  NOTEWELL_COOKIE_KEY (32 characters or more; signs the sign-in cookie)
)";
}

}  // namespace notewell::site
