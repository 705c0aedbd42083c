#pragma once

#include <string>
#include <string_view>

namespace notewell::documents {

// An HTML document of the UI build as the shell serves it: its `<script src="/config.js"></script>`
// element becomes an inline script holding `config_script` (which must be safe inside a script
// element). The parser then never waits for that request; and while a parser waits for a script,
// WebKit's preload scanner fetches the style sheets ahead, which the web views (kept without a
// memory cache) then fetch a second time. A document without that element is served as it is.
std::string served_html(std::string_view html, std::string_view config_script);

}  // namespace notewell::documents
