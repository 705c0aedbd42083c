#pragma once

#include <string>
#include <string_view>

namespace notewell {

enum class EscapeQuotes { no, yes };

// "&", "<" and ">" as entities, so that a markup reader shows the text as written; with
// EscapeQuotes::yes also '"' and "'", for text placed inside attribute values.
std::string escape_markup(std::string_view text, EscapeQuotes quotes = EscapeQuotes::no);

}  // namespace notewell
