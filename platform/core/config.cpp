/*
 * Turns build-time, environment and command-line values into the service settings and renders them
 * as the /config.js script. One table pairs each setting name with a pointer to a ServiceUrls
 * member. with_environment and apply_setting look names up in that table, and render_config_script
 * walks it in order, so a field added to the table is read from every source and written out. Both
 * overlays ignore empty values, so a later source can replace a value but never clear it.
 */
#include "core/config.hpp"

#include <array>
#include <nlohmann/json.hpp>

#if !defined(NOTEWELL_DEFAULT_PUBLIC_SITE_URL) || !defined(NOTEWELL_DEFAULT_GITHUB_API_URL) || \
    !defined(NOTEWELL_DEFAULT_GITHUB_WEB_URL) || !defined(NOTEWELL_DEFAULT_GITLAB_DEFAULT_URL)
#error \
    "The NOTEWELL_DEFAULT_* service addresses must be passed by the build (platform/CMakeLists.txt)"
#endif

namespace notewell::config {
namespace {

// Pairs a setting's name with a pointer-to-member, so one loop can read or write any ServiceUrls
// string by name.
struct Field {
  const char* name;
  std::string ServiceUrls::*member;
};

// The names are the keys of __NOTEWELL_CONFIG__, the environment variables and the settings.
// The first four are always written; the others only when set.
constexpr std::size_t required_fields = 4;
// Order matters: render_config_script writes fields in this order and always writes the first
// required_fields entries, so the four required ones must stay first.
constexpr std::array<Field, 6> fields{{
    {"PUBLIC_SITE_URL", &ServiceUrls::public_site_url},
    {"GITHUB_API_URL", &ServiceUrls::github_api_url},
    {"GITHUB_WEB_URL", &ServiceUrls::github_web_url},
    {"GITLAB_DEFAULT_URL", &ServiceUrls::gitlab_default_url},
    {"GITHUB_CLIENT_ID", &ServiceUrls::github_client_id},
    {"GITLAB_PRESET_PROJECTS", &ServiceUrls::preset_gitlab_projects},
}};

// A JSON string literal that is also safe inside an HTML script element: every "<" is escaped,
// so neither "</script" nor "<!--" can appear, and non-ASCII is escaped too (U+2028/U+2029).
std::string script_safe_string(const std::string& value) {
  const std::string encoded =
      nlohmann::json(value).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(encoded.size());
  for (const char c : encoded) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The client id stays empty when the build defines none.
ServiceUrls build_defaults() {
  return ServiceUrls{
      .public_site_url = NOTEWELL_DEFAULT_PUBLIC_SITE_URL,
      .github_api_url = NOTEWELL_DEFAULT_GITHUB_API_URL,
      .github_web_url = NOTEWELL_DEFAULT_GITHUB_WEB_URL,
      .gitlab_default_url = NOTEWELL_DEFAULT_GITLAB_DEFAULT_URL,
#ifdef NOTEWELL_DEFAULT_GITHUB_CLIENT_ID
      .github_client_id = NOTEWELL_DEFAULT_GITHUB_CLIENT_ID,
#endif
  };
}

ServiceUrls with_environment(ServiceUrls base,
                             const std::function<const char*(const char*)>& lookup) {
  for (const Field& field : fields) {
    const char* value = lookup(field.name);
    // A null (unset) and an empty value both keep the base value, so an empty variable cannot
    // clear a build default.
    if (value != nullptr && *value != '\0') {
      base.*field.member = value;
    }
  }
  return base;
}

bool apply_setting(ServiceUrls& urls, std::string_view name_equals_value) {
  // Splits at the first "=", so the value may itself contain "=": "GITHUB_API_URL=a=b" sets the
  // value to "a=b".
  const auto equals = name_equals_value.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  const std::string_view name = name_equals_value.substr(0, equals);
  const std::string_view value = name_equals_value.substr(equals + 1);
  for (const Field& field : fields) {
    // Names match exactly and case-sensitively; an empty name, from text starting with "=",
    // matches no field and returns false.
    if (name == field.name) {
      // A known name with an empty value still returns true but keeps the current value.
      if (!value.empty()) {
        urls.*field.member = std::string(value);
      }
      return true;
    }
  }
  return false;
}

std::string render_config_script(const ServiceUrls& urls) {
  std::string script = "globalThis.__NOTEWELL_CONFIG__ = {\n";
  for (std::size_t index = 0; index < fields.size(); ++index) {
    const Field& field = fields[index];
    // Optional fields (index 4 and up) are skipped when empty; required ones are written even when
    // empty, as "".
    if (index >= required_fields && (urls.*field.member).empty()) continue;
    script += "  ";
    script += field.name;
    script += ": ";
    // Keys are written bare, so each table name must be a valid identifier.
    script += script_safe_string(urls.*field.member);
    script += ",\n";
  }
  script += "};\n";
  return script;
}

}  // namespace notewell::config
