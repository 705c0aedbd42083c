/*
 * Turns a provider address into a host-wide CORS allowlist pattern: web_origin normalizes the
 * address, then the port is dropped. The GitHub API and default GitLab patterns are collected
 * without duplicates. Any authority that is not a plain host or a bracketed address, with an
 * optional numeric port, yields an empty pattern, which the list leaves out.
 */
#include "core/cors_allowlist.hpp"

#include <algorithm>

#include "core/document_policy.hpp"

namespace notewell::documents {
namespace {

// True for empty text too, so "host:" passes as a host with an empty port.
bool is_port(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The host of "host[:port]" or "[v6 address][:port]"; empty when the text is neither.
std::string_view host_without_port(std::string_view authority) {
  // Bracketed form: the host keeps its brackets and must be non-empty, and only nothing or
  // ":digits" may follow "]"; "[::1]:9" gives "[::1]".
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return {};
    const std::string_view rest = authority.substr(close + 1);
    if (authority.substr(1, close - 1).find('[') != std::string_view::npos) return {};
    if (!rest.empty() && (!rest.starts_with(':') || !is_port(rest.substr(1)))) return {};
    return authority.substr(0, close + 1);
  }
  // Outside the bracketed form any bracket rejects the text, as does a non-numeric port;
  // "a.test:1:2" fails because "1:2" is not all digits.
  if (authority.find_first_of("[]") != std::string_view::npos) return {};
  const std::size_t colon = authority.find(':');
  if (colon != std::string_view::npos && !is_port(authority.substr(colon + 1))) return {};
  return authority.substr(0, colon);
}

}  // namespace

std::string cors_allowlist_pattern(std::string_view url) {
  const std::string origin = web_origin(url);
  const std::size_t authority_start = origin.find("://");
  // An origin without "://", as for a rejected address, gives an empty pattern.
  if (authority_start == std::string::npos) return {};
  const std::string_view authority = std::string_view(origin).substr(authority_start + 3);
  const std::string_view host = host_without_port(authority);
  if (host.empty()) return {};
  return origin.substr(0, authority_start + 3) + std::string(host) + "/*";
}

std::vector<std::string> provider_cors_allowlist(const config::ServiceUrls& services) {
  std::vector<std::string> patterns;
  // Only these two bases are added; the site and web addresses are not.
  for (const std::string* url : {&services.github_api_url, &services.gitlab_default_url}) {
    std::string pattern = cors_allowlist_pattern(*url);
    // Equal patterns are kept once, in first-seen order, and empty ones are dropped.
    if (!pattern.empty() && std::ranges::find(patterns, pattern) == patterns.end()) {
      patterns.push_back(std::move(pattern));
    }
  }
  return patterns;
}

}  // namespace notewell::documents
