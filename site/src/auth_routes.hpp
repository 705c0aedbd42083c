#pragma once

#include "site_context.hpp"

namespace httplib {
class Server;
}

namespace notewell::site {

// "/auth/{github,gitlab}/login", their callbacks and "/auth/gitlab/refresh".
void add_auth_routes(httplib::Server& server, const SiteContext& context);

}  // namespace notewell::site
