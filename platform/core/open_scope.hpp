#pragma once

#include <string>
#include <string_view>

namespace notewell {

// True when the open facility may hand `url` to the system: it must match the external-open
// scope "^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+", compiled once, and hold no raw control
// character or line break; a mailto: link must not ask for an attachment.
bool is_open_allowed(std::string_view url);

// The rejection text for a URL the scope refuses; it names the scheme, never the whole URL.
std::string open_refusal_message(std::string_view url);

}  // namespace notewell
