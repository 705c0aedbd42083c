#pragma once

#include <string>
#include <string_view>

namespace notewell {

// The bytes read as UTF-8, each invalid sequence replaced by U+FFFD.
std::string sanitize_utf8(std::string_view bytes);

}  // namespace notewell
