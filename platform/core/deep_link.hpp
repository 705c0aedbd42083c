#pragma once

#include <string>
#include <string_view>

namespace notewell {

// The bytes read as UTF-8, each invalid sequence replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes);

// Whether a launch argument is a deep link for this app ("notewell://..."); any other
// argument handed to a running instance is ignored, never passed to the pages.
bool is_deep_link(std::string_view argument);

}  // namespace notewell
