#include "core/open_scope.hpp"

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>

namespace notewell {
namespace {

// A raw control character or line break would let a handler read one URL as several arguments
// or header lines.
bool has_control_character(std::string_view url) {
  return std::ranges::any_of(url, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A parameter name percent-decoded, lower-cased and without surrounding spaces.
std::string normalised_name(std::string_view raw) {
  std::string name;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '%' && i + 2 < raw.size() && hex_value(raw[i + 1]) >= 0 &&
        hex_value(raw[i + 2]) >= 0) {
      c = static_cast<char>(hex_value(raw[i + 1]) * 16 + hex_value(raw[i + 2]));
      i += 2;
    }
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const auto first = name.find_first_not_of(" \t+");
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(" \t+") - first + 1);
}

// Mail programs attach local files named by these parameters, so a page could mail them away.
bool mailto_asks_for_attachment(std::string_view url) {
  if (!url.starts_with("mailto:")) return false;
  const auto query = url.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view rest = url.substr(query + 1);
  while (!rest.empty()) {
    const auto end = rest.find_first_of("&;");
    const std::string_view pair = rest.substr(0, end);
    const std::string name = normalised_name(pair.substr(0, pair.find('=')));
    if (name == "attach" || name == "attachment" || name == "attachments") return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

bool is_open_allowed(std::string_view url) {
  if (has_control_character(url) || mailto_asks_for_attachment(url)) return false;
  // The external-open scope: a search anchored by "^".
  static const std::regex scope(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)",
                                std::regex::ECMAScript | std::regex::optimize);
  // libstdc++ matches ".+" recursively, one stack frame per character, so a long URL from a
  // page would overflow the stack. Only the first ten characters can decide the match (the
  // longest prefix "https://", one word character, one more character), so the scope is run
  // on a bounded head of the text, which gives exactly the same answer.
  constexpr std::size_t deciding_length = 64;
  const std::string_view head = url.substr(0, std::min(url.size(), deciding_length));
  return std::regex_search(head.begin(), head.end(), scope);
}

std::string open_refusal_message(std::string_view url) {
  const auto colon = url.find(':');
  const std::string_view scheme =
      colon == std::string_view::npos ? url.substr(0, 0) : url.substr(0, colon + 1);
  return "not allowed to open " + std::string(scheme) +
         " addresses; only http, https, mailto and tel are opened";
}

}  // namespace notewell
