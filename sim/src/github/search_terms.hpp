#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "time_format.hpp"

namespace notewell::sim {

// GitHub search text: free words plus qualifiers (in:title, repo:owner/name,
// updated:>TIME, updated:>=TIME, updated:<TIME, updated:<=TIME); "quoted phrases" (with \" and
// \\ escaped inside) count as one word. Outside quotes, NOT before a word and a leading "-"
// exclude that word, as on GitHub. Unknown qualifiers are ignored.
struct SearchTerms {
  std::vector<std::string> words;
  std::vector<std::string> excluded;
  bool in_title_only = false;
  std::string repo;
  std::optional<TimeMs> updated_after;   // exclusive
  std::optional<TimeMs> updated_before;  // exclusive
};

// The error says what is malformed.
Result<SearchTerms> parse_search_terms(std::string_view text);

// Every word (case-insensitive, punctuation ignored) occurs in the title, and no excluded one.
bool title_matches(const SearchTerms& terms, std::string_view title);

}  // namespace notewell::sim
