#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace notewell::config {

inline constexpr std::string_view product_name = "Notewell";
// Set by the build from the VERSION file, in the program's own small translation unit
// (src/product_version.cpp) so a build of another version differs by one object.
extern const std::string_view version;
inline constexpr std::string_view bundle_identifier = "app.notewell";
inline constexpr std::string_view url_scheme = "notewell";
// Scheme and host under which the shell serves its embedded documents to its web views.
inline constexpr std::string_view document_scheme = "notewell-ui";
inline constexpr std::string_view document_origin = "notewell-ui://app";

// The four service addresses every UI document reads from /config.js.
struct ServiceUrls {
  std::string public_site_url;
  std::string github_api_url;
  std::string github_web_url;
  std::string gitlab_default_url;
  // Optional values, written to /config.js only when set: the website's GitHub OAuth client
  // id, and the GitLab projects (a JSON list of {url, id}) a profile that watches none starts
  // with.
  std::string github_client_id{};
  std::string preset_gitlab_projects{};

  bool operator==(const ServiceUrls&) const = default;
};

// Values fixed when the shell was built (NOTEWELL_DEFAULT_* compile definitions).
ServiceUrls build_defaults();

// Overlays `base` with the environment variables PUBLIC_SITE_URL, GITHUB_API_URL,
// GITHUB_WEB_URL, GITLAB_DEFAULT_URL and the optional GITHUB_CLIENT_ID and
// GITLAB_PRESET_PROJECTS; an unset or empty variable keeps the base value.
ServiceUrls with_environment(ServiceUrls base,
                             const std::function<const char*(const char*)>& lookup);

// Overlays one "NAME=value" command-line setting (NAME as above); an empty value keeps the
// current one, as for the environment. False when NAME is unknown or the text has no "=".
bool apply_setting(ServiceUrls& urls, std::string_view name_equals_value);

// The /config.js script: sets globalThis.__NOTEWELL_CONFIG__ to the four values and the optional
// ones that are set, each written as a JSON string so no value can break out of the literal.
std::string render_config_script(const ServiceUrls& urls);

}  // namespace notewell::config
