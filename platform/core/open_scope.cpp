#include "core/open_scope.hpp"

#include <algorithm>
#include <regex>

namespace notewell {

bool is_open_allowed(std::string_view url) {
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

}  // namespace notewell
