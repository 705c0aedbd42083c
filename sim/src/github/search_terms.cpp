/*
 * Parses GitHub-style search text into SearchTerms and tests titles against the result.
 * parse_search_terms scans the text left to right, skipping whitespace and reading either a quoted
 * phrase (through quoted_phrase) or a whitespace-delimited token. It handles NOT, AND, OR and a
 * leading "-" itself and hands each remaining token to apply_qualifier, which either sets a field
 * or reports the token as a word. A pending negation is kept between iterations until a word
 * consumes it or a qualifier clears it. title_matches reduces the title and each word to
 * space-padded runs of lower-case letters and digits, so words match only on whole-word
 * boundaries.
 */
#include "github/search_terms.hpp"

#include <algorithm>
#include <cctype>

namespace notewell::sim {
namespace {

// Converts through unsigned char, because passing a negative char to std::tolower is undefined.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lower case, every run of non-alphanumeric bytes one space, padded with spaces.
std::string normalise(std::string_view text) {
  // Starting with a space, and always ending with one, pads every word on both sides. Leading
  // punctuation therefore adds no second space. For example, "Fix: crash (UI)" becomes " fix crash
  // ui ".
  std::string out = " ";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above are kept as word characters, so multi-byte UTF-8 text is not split
    // into spaces.
    if (std::isalnum(byte) != 0 || byte >= 0x80) {
      out.push_back(static_cast<char>(std::tolower(byte)));
    } else if (out.back() != ' ') {
      out.push_back(' ');
    }
  }
  if (out.back() != ' ') out.push_back(' ');
  return out;
}

// The phrase between quotes starting at `pos` (just after the opening quote), with escaped
// quotes and backslashes unescaped; `pos` ends after the closing quote. Nothing when the quote
// is not closed.
std::optional<std::string> quoted_phrase(std::string_view text, std::size_t& pos) {
  std::string phrase;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '"') return phrase;
    if (c == '\\' && pos < text.size() && (text[pos] == '"' || text[pos] == '\\')) {
      phrase.push_back(text[pos++]);
    } else {
      phrase.push_back(c);
    }
  }
  return std::nullopt;
}

enum class TokenUse { qualifier, word };

// Applies one qualifier, refusing a malformed value. A token that is no qualifier the search
// knows is a word.
Result<TokenUse> apply_qualifier(SearchTerms& terms, const std::string& token) {
  const std::size_t colon = token.find(':');
  const std::string key =
      colon == std::string::npos ? std::string() : lower(token.substr(0, colon));
  const std::string value = colon == std::string::npos ? std::string() : token.substr(colon + 1);
  if (key == "in") {
    // Any in: value other than "title", such as in:body, clears the flag. A later in: overrides an
    // earlier one.
    terms.in_title_only = lower(value) == "title";
  } else if (key == "repo") {
    // The only check is for a slash, so "a/b/c" is accepted as it stands.
    if (value.find('/') == std::string::npos) return Error{"repo: takes owner/name"};
    terms.repo = value;
  } else if (key == "updated") {
    std::string_view bound = value;
    const bool greater = bound.starts_with('>');
    const bool less = bound.starts_with('<');
    if (!greater && !less) return Error{"updated: takes >, >=, < or <= and a time"};
    bound.remove_prefix(1);
    const bool inclusive = bound.starts_with('=');
    if (inclusive) bound.remove_prefix(1);
    const auto time = parse_iso8601(bound);
    if (!time) return Error{"updated: takes an ISO 8601 time"};
    if (greater) {
      // Inclusive bounds are stored as exclusive ones. updated:>=T stores T - 1, so a time equal
      // to T still counts as after it. updated:<=T stores T + 1. A later bound of the same
      // direction replaces an earlier one.
      terms.updated_after = inclusive ? *time - 1 : *time;
    } else {
      terms.updated_before = inclusive ? *time + 1 : *time;
    }
  } else if (key == "is" || key == "author" || key == "user" || key == "org" || key == "label" ||
             key == "sort" || key == "created" || key == "category") {
    // Accepted and ignored: the simulator's search filters by title, repository and date.
  } else {
    return TokenUse::word;
  }
  return TokenUse::qualifier;
}

}  // namespace

Result<SearchTerms> parse_search_terms(std::string_view text) {
  SearchTerms terms;
  bool negate_next = false;
  // An empty word, for example from "", is dropped and returns before the negation is cleared. In
  // NOT "" foo, the NOT therefore applies to foo.
  const auto add_word = [&](std::string word) {
    if (word.empty()) return;
    (negate_next ? terms.excluded : terms.words).push_back(std::move(word));
    negate_next = false;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
    if (pos >= text.size()) break;
    // A quote counts only at the start of a token. A quote inside a token stays part of the token.
    if (text[pos] == '"') {
      ++pos;
      auto phrase = quoted_phrase(text, pos);
      if (!phrase) return Error{"a quoted phrase is not closed"};
      add_word(std::move(*phrase));
      continue;
    }
    const std::size_t start = pos;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) == 0) ++pos;
    std::string token(text.substr(start, pos - start));
    // Only upper-case NOT is an operator; "not" is an ordinary word. AND and OR are dropped
    // because every word is required anyway.
    if (token == "NOT") {
      negate_next = true;
      continue;
    }
    if (token == "AND" || token == "OR") continue;
    // A lone "-" is longer than nothing but not than one character, so it stays a word.
    if (token.size() > 1 && token.front() == '-') {
      negate_next = true;
      token.erase(0, 1);
    }
    const Result<TokenUse> use = apply_qualifier(terms, token);
    if (!use) return use.error();
    if (use.value() == TokenUse::word) {
      add_word(std::move(token));
    } else {
      // A negation in front of a qualifier, as in -repo:a/b, is discarded while the qualifier
      // still applies, so it does not carry over to the next word.
      negate_next = false;
    }
  }
  return terms;
}

// A multi-word phrase such as "crash in" normalises to " crash in " and matches only those words
// side by side. With no words and no exclusions, the result is true.
bool title_matches(const SearchTerms& terms, std::string_view title) {
  const std::string haystack = normalise(title);
  const auto occurs = [&](const std::string& word) {
    const std::string needle = normalise(word);
    // A word made only of punctuation, such as "--", normalises to " ". occurs treats it as
    // present so it never blocks a match, while present treats it as absent so excluding it
    // excludes nothing.
    return needle == " " || haystack.find(needle) != std::string::npos;
  };
  const auto present = [&](const std::string& word) {
    return normalise(word) != " " && occurs(word);
  };
  return std::all_of(terms.words.begin(), terms.words.end(), occurs) &&
         std::none_of(terms.excluded.begin(), terms.excluded.end(), present);
}

}  // namespace notewell::sim
