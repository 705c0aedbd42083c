/*
 * Declares the entry point that registers the GitLab API routes on a router.
 */
#pragma once

#include "http/router.hpp"

namespace notewell::sim::gitlab {

void add_api_routes(Router& router);

}  // namespace notewell::sim::gitlab
