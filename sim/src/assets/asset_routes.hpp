#pragma once

#include "http/router.hpp"

namespace notewell::sim::assets {

// Avatars, the stand-in web pages of both providers and the simulator's index page. The
// GitLab web pages match any path of a known project, group or user, so these go last.
void add_asset_routes(Router& router);

}  // namespace notewell::sim::assets
