#pragma once

#include "site_context.hpp"

namespace httplib {
class Server;
}

namespace notewell::site {

// "/version/{target}/{current_version}?arch=…" and the archives under "/releases/".
void add_release_routes(httplib::Server& server, const SiteContext& context);

}  // namespace notewell::site
