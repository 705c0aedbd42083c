/*
 * Converts URL text to and from percent-encoding, parses query or form strings into ordered pairs,
 * and splits a request target into decoded path segments and a raw query. Query text is decoded
 * with "+" as a space. Path segments are split on "/" first and then decoded without that rule, so
 * "%2F" ends up inside one segment. percent_encode is the inverse that QueryParams::encode relies
 * on.
 */
#include "http/url_codec.hpp"

namespace notewell::sim {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

}  // namespace

std::string percent_decode(std::string_view text, bool plus_as_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both hex digits must lie inside the text: for "%4" the test fails and the "%" is copied as
    // it is.
    if (c == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // For "%2f", high is 2 and low is 15, giving byte 47, "/". The two digits are skipped
        // here, and the loop's own increment passes the last one.
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(plus_as_space && c == '+' ? ' ' : c);
  }
  return out;
}

std::string percent_encode(std::string_view text) {
  static constexpr char hex_digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // High nibble first, then low: a space (0x20) becomes "%20", and a UTF-8 byte 0xC3 becomes
      // "%C3".
      out.push_back(hex_digits[byte >> 4]);
      out.push_back(hex_digits[byte & 0x0f]);
    }
  }
  return out;
}

QueryParams QueryParams::parse(std::string_view text) {
  QueryParams params;
  std::size_t start = 0;
  // "<=" lets the piece after the last "&" be read. Empty pieces, as in "a=1&&b", are skipped, so
  // an empty text gives no entries.
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view pair = text.substr(start, end - start);
    if (!pair.empty()) {
      const std::size_t equals = pair.find('=');
      const std::string_view key = pair.substr(0, equals);
      const std::string_view value =
          equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
      params.entries_.emplace_back(percent_decode(key, true), percent_decode(value, true));
    }
    start = end + 1;
  }
  return params;
}

std::optional<std::string> QueryParams::get(std::string_view key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) return v;
  }
  return std::nullopt;
}

void QueryParams::set(std::string_view key, std::string_view value) {
  // Only the first entry with the key changes. Later duplicates stay, and get returns the changed
  // one.
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = value;
      return;
    }
  }
  add(key, value);
}

void QueryParams::add(std::string_view key, std::string_view value) {
  entries_.emplace_back(std::string(key), std::string(value));
}

std::string QueryParams::encode() const {
  std::string out;
  for (const auto& [k, v] : entries_) {
    // "=" is always written, so ("flag", "") comes back as "flag=".
    if (!out.empty()) out.push_back('&');
    out += percent_encode(k);
    out.push_back('=');
    out += percent_encode(v);
  }
  return out;
}

SplitTarget split_target(std::string_view target) {
  SplitTarget result;
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  if (question != std::string_view::npos) result.raw_query = target.substr(question + 1);
  // A fragment never reaches a server, but a hand-written target may carry one.
  if (const std::size_t hash = result.raw_query.find('#'); hash != std::string::npos) {
    result.raw_query.resize(hash);
  }
  result.raw_path = path;
  std::size_t start = path.starts_with('/') ? 1 : 0;
  // Both "" and "/" give no segments, while "/a/" gives "a" and an empty last segment.
  if (start >= path.size()) return result;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    result.segments.push_back(percent_decode(path.substr(start, end - start), false));
    start = end + 1;
  }
  return result;
}

}  // namespace notewell::sim
