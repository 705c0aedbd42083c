/*
 * Percent-encoding, query building, and parsing of base URLs and raw query values. Decoding undoes
 * the %XX escapes that encoding produces but leaves "+" as it is. parse_base_url checks the
 * scheme, the host characters and the path characters before splitting the origin from the path.
 */
#include "url.hpp"

namespace notewell::site {
namespace {

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ':' and brackets admit ports and IPv6 literals such as [::1]:8080. '@' is not admitted, so any
// user info is refused.
bool host_char(char c) { return unreserved(c) || c == ':' || c == '[' || c == ']'; }

}  // namespace

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (unreserved(c)) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      // For example, a space (byte 0x20) becomes "%20", and each byte of a multi-byte UTF-8
      // character is encoded separately.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' needs two more characters after it: "ab%4" and "ab%" both give nothing.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string encode_query(const std::vector<std::pair<std::string, std::string>>& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += '&';
    // For example, {{"a","b c"},{"x","&"}} gives "a=b%20c&x=%26".
    out += percent_encode(key) + "=" + percent_encode(value);
  }
  return out;
}

std::optional<BaseUrl> parse_base_url(std::string_view text) {
  BaseUrl url;
  std::string_view rest;
  if (text.starts_with("https://")) {
    url.https = true;
    rest = text.substr(8);
  } else if (text.starts_with("http://")) {
    rest = text.substr(7);
  } else {
    return std::nullopt;
  }
  const std::size_t slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  // A host that begins with ':' would be a port with no host name.
  if (host.empty() || host.front() == ':') return std::nullopt;
  for (const char c : host) {
    if (!host_char(c)) return std::nullopt;
  }
  std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  if (path.ends_with('/')) path.remove_suffix(1);
  for (const char c : path) {
    if (c == '?' || c == '#' || c == ' ' || static_cast<unsigned char>(c) < 0x21) {
      return std::nullopt;
    }
  }
  url.origin = std::string(text.substr(0, text.size() - rest.size())) + std::string(host);
  url.path = std::string(path);
  return url;
}

std::optional<std::string> raw_query_value(std::string_view target, std::string_view key) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  const std::size_t hash = query.find('#');
  if (hash != std::string_view::npos) query = query.substr(0, hash);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t equals = pair.find('=');
    // Keys are compared without decoding, and the first match wins. A key with no "=" gives an
    // empty string, and a malformed escape in the matched value gives nothing without searching
    // further.
    if (pair.substr(0, equals) == key) {
      return equals == std::string_view::npos ? std::string()
                                              : percent_decode(pair.substr(equals + 1));
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

}  // namespace notewell::site
