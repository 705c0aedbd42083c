#pragma once

#include <string>
#include <string_view>

namespace notewell::site {

// A small self-contained page explaining why a sign-in stopped, with a way back to "/login".
std::string sign_in_error_page(std::string_view heading, std::string_view explanation);

// The same page with another way on.
std::string notice_page(std::string_view heading, std::string_view explanation,
                        std::string_view link, std::string_view link_text);

// The Content-Security-Policy of the site's own small pages: inline style, nothing else.
inline constexpr const char* kPageCsp =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

}  // namespace notewell::site
