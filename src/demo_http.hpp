#pragma once

#include <string>

#include "demo_browser.hpp"

namespace notewell::demo {

// Plain-http loads of the demo's local services, with short timeouts; redirects are not
// followed.
Result<PageAnswer> load_page(const std::string& address, const std::string& cookies);

// The body of a 200 answer.
Result<std::string> load_text(const std::string& address);

}  // namespace notewell::demo
