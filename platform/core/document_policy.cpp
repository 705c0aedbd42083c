/*
 * Derives the Content-Security-Policy for the embedded HTML documents. inline_script_hashes finds
 * script elements without src and turns each body into a hash source; web_origin cuts a service
 * URL to scheme and host, refusing any character outside a narrow set; content_security_policy
 * merges those origins and hashes into one fixed policy string.
 */
#include "core/document_policy.hpp"

#include <sodium.h>

#include <array>
#include <set>

namespace notewell::documents {
namespace {

// Folds only ASCII A-Z, byte for byte, so offsets found in the folded copy also index the original
// text.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string sha256_base64(std::string_view text) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size());
  std::string encoded(sodium_base64_ENCODED_LEN(digest.size(), sodium_base64_VARIANT_ORIGINAL),
                      '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), digest.data(), digest.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts a terminating NUL; cutting there leaves only the base64 text.
  encoded.resize(encoded.find('\0'));
  return encoded;
}

// Lower-case only, as callers pass folded text; ';', spaces and quotes are all refused, so no
// address can end or extend a directive.
bool is_host_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' ||
         c == '[' || c == ']';
}

}  // namespace

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  const std::string folded = lower(html);
  std::size_t at = 0;
  while ((at = folded.find("<script", at)) != std::string::npos) {
    const std::size_t tag_end = folded.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string_view tag = std::string_view(folded).substr(at, tag_end - at);
    const std::size_t close = folded.find("</script", tag_end);
    if (close == std::string::npos) break;
    // Tags are matched in the folded copy but the body is hashed from the original html, since the
    // hash must cover the exact bytes; the scan then resumes at the closing tag.
    if (tag.find(" src=") == std::string_view::npos) {
      hashes.push_back("'sha256-" + sha256_base64(html.substr(tag_end + 1, close - tag_end - 1)) +
                       "'");
    }
    at = close;
  }
  return hashes;
}

std::string web_origin(std::string_view url) {
  const std::string folded = lower(url);
  std::string_view rest = folded;
  std::string scheme;
  for (const std::string_view prefix : {"https://", "http://"}) {
    if (rest.starts_with(prefix)) {
      scheme = prefix;
      rest.remove_prefix(prefix.size());
      break;
    }
  }
  if (scheme.empty()) return {};
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.empty()) return {};
  for (const char c : host) {
    if (!is_host_character(c)) return {};
  }
  return scheme + std::string(host);
}

std::string content_security_policy(const config::ServiceUrls& services,
                                    const std::vector<std::string>& script_hashes) {
  std::set<std::string> origins;
  for (const std::string* url : {&services.public_site_url, &services.github_api_url,
                                 &services.github_web_url, &services.gitlab_default_url}) {
    if (std::string origin = web_origin(*url); !origin.empty()) origins.insert(origin);
  }
  std::string services_list;
  for (const std::string& origin : origins) services_list += " " + origin;
  std::string scripts = "'self'";
  for (const std::string& hash : script_hashes) scripts += " " + hash;
  return "default-src 'self'; script-src " + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:" + services_list +
         "; font-src 'self' data:; connect-src 'self' https:" + services_list +
         "; worker-src 'self' blob:; frame-src 'none'; "
         "object-src 'none'; base-uri 'self'; form-action 'self'";
}

}  // namespace notewell::documents
