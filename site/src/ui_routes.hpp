#pragma once

#include "site_context.hpp"

namespace httplib {
class Server;
}

namespace notewell::site {

// "/config.js", and with a UI build every other path as the UI's documents. Register last:
// the documents answer any path no earlier route took.
void add_ui_routes(httplib::Server& server, const SiteContext& context);

}  // namespace notewell::site
