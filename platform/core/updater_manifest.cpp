/*
 * Builds the update endpoint URL and reads the JSON manifest it returns. endpoint_template writes
 * the brace placeholders percent-escaped, and fill_endpoint decodes them before filling in the
 * values. read_manifest checks the version, the optional text fields and the download entry,
 * taking the entry for this machine from platforms when that map exists. Each rejection carries a
 * ManifestFailure code and a message, and malformed JSON never throws.
 */
#include "core/updater_manifest.hpp"

#include <nlohmann/json.hpp>

namespace notewell::updater {
namespace {

using Json = nlohmann::json;
using Failure = CodedError<ManifestFailure>;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the %. A trailing % or a non-hex pair is copied unchanged; a
    // valid escape is decoded as one byte.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // For %7D this gives 7*16+13 = 125, the closing brace that forms part of a placeholder.
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// An optional text field: absent or null reads as empty; any other non-text is refused.
bool read_optional_text(const Json& object, const char* key, std::string& out) {
  const auto it = object.find(key);
  // An absent or null key leaves out unchanged and still counts as success.
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

std::optional<Failure> read_download(const Json& object, Manifest& manifest) {
  const auto url = object.find("url");
  const auto signature = object.find("signature");
  if (url == object.end() || signature == object.end()) {
    return Failure{ManifestFailure::missing_download, "the manifest names no url and signature"};
  }
  if (!url->is_string() || !signature->is_string()) {
    return Failure{ManifestFailure::bad_field_type, "url and signature must be text"};
  }
  manifest.url = url->get<std::string>();
  manifest.signature = signature->get<std::string>();
  // Only http and https addresses are accepted, and the prefix check is case-sensitive.
  const bool web_url = manifest.url.starts_with("https://") || manifest.url.starts_with("http://");
  if (!web_url || manifest.signature.empty()) {
    return Failure{ManifestFailure::missing_download,
                   "url or signature is empty or not a web address"};
  }
  return std::nullopt;
}

}  // namespace

std::string endpoint_template(std::string_view public_site_url) {
  while (public_site_url.ends_with('/')) public_site_url.remove_suffix(1);
  // The braces of target and current_version are written as %7B and %7D, which fill_endpoint
  // decodes back into placeholders. {{arch}} is written unescaped.
  return std::string(public_site_url) +
         "/version/%7B%7Btarget%7D%7D/%7B%7Bcurrent_version%7D%7D?arch={{arch}}";
}

std::string fill_endpoint(std::string_view endpoint, std::string_view target,
                          std::string_view current_version, std::string_view arch) {
  // Decoding runs before substitution, so escaped braces become placeholders. Any other escape in
  // the site URL is decoded as well.
  std::string url = percent_decode(endpoint);
  // The filled values are inserted exactly as given, without any escaping.
  replace_all(url, "{{current_version}}", current_version);
  replace_all(url, "{{target}}", target);
  replace_all(url, "{{arch}}", arch);
  return url;
}

// The result is fixed at compile time by the architecture the program is built for.
std::optional<std::string_view> release_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#else
  return std::nullopt;
#endif
}

CodedResult<Manifest, ManifestFailure> read_manifest(std::string_view json_text,
                                                     std::string_view platform) {
  const Json root = Json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return Failure{ManifestFailure::not_json, "the manifest is not JSON"};
  if (!root.is_object()) {
    return Failure{ManifestFailure::not_an_object, "the manifest is not a JSON object"};
  }

  Manifest manifest;
  // version is preferred, and name is used only when version is absent. A version key that is
  // present but not text fails as bad_version without consulting name.
  const auto version = root.contains("version") ? root.find("version") : root.find("name");
  if (version == root.end() || !version->is_string()) {
    return Failure{ManifestFailure::bad_version, "the manifest has no version text"};
  }
  manifest.version_text = version->get<std::string>();
  const auto parsed = parse_version(manifest.version_text);
  if (!parsed) {
    return Failure{ManifestFailure::bad_version,
                   "the manifest version is not a semantic version: " + manifest.version_text};
  }
  manifest.version = *parsed;

  // The check short-circuits: when notes is not text, pub_date is not read.
  if (!read_optional_text(root, "notes", manifest.notes) ||
      !read_optional_text(root, "pub_date", manifest.pub_date)) {
    return Failure{ManifestFailure::bad_field_type, "notes and pub_date must be text"};
  }

  // Without a platforms key, url and signature are read from the top-level object.
  const Json* download = &root;
  if (const auto platforms = root.find("platforms"); platforms != root.end()) {
    if (!platforms->is_object()) {
      return Failure{ManifestFailure::bad_field_type, "platforms must be an object"};
    }
    const auto entry = platforms->find(std::string(platform));
    if (entry == platforms->end()) {
      return Failure{ManifestFailure::no_platform_entry,
                     "the manifest has no entry for " + std::string(platform)};
    }
    if (!entry->is_object()) {
      return Failure{ManifestFailure::bad_field_type, "a platforms entry must be an object"};
    }
    // The pointer refers into root, which stays alive through the read_download call below.
    download = &*entry;
  }
  if (auto failure = read_download(*download, manifest)) return std::move(*failure);
  return manifest;
}

}  // namespace notewell::updater
