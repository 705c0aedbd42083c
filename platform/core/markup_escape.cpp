/*
 * Replaces "&", "<" and ">" with character entities, and with EscapeQuotes::yes also both quote
 * characters, copying every other byte unchanged; for example a<b"c gives a&lt;b"c by default and
 * a&lt;b&quot;c with quotes.
 */
#include "core/markup_escape.hpp"

namespace notewell {

std::string escape_markup(std::string_view text, EscapeQuotes quotes) {
  const bool with_quotes = quotes == EscapeQuotes::yes;
  std::string out;
  // The output is never shorter than the input, so this reservation is a lower bound and each
  // entity grows the string past it.
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += with_quotes ? "&quot;" : "\"";
        break;
      case '\'':
        out += with_quotes ? "&#39;" : "'";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace notewell
