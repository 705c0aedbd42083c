#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notewell::site {

// Percent-encodes everything but RFC 3986's unreserved characters.
std::string percent_encode(std::string_view text);
// Decodes %XX escapes; "+" stays "+". Nothing when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view text);

// key=value pairs joined by "&", both sides percent-encoded.
std::string encode_query(const std::vector<std::pair<std::string, std::string>>& params);

// An http(s) base address split the way an HTTP client needs it.
struct BaseUrl {
  std::string origin;  // "https://gitlab.com", "http://127.0.0.1:8080"
  std::string path;    // "" or "/web/github", never with a trailing "/"
  bool https = false;
  std::string text() const { return origin + path; }
};

// "http(s)://host[:port][/path]" without query, fragment or user info; one trailing "/" is
// dropped. Nothing for anything else.
std::optional<BaseUrl> parse_base_url(std::string_view text);

// The value of `key` in the raw query of a request target, percent-decoded but with "+" kept,
// for values that callers send verbatim.
std::optional<std::string> raw_query_value(std::string_view target, std::string_view key);

}  // namespace notewell::site
