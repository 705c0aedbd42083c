#pragma once

#include "http/router.hpp"

namespace notewell::sim::control {

// The simulator's own API under "/_sim/": tick, reset, latency, faults, stats, state, routes
// and health. These requests are neither delayed, faulted nor counted.
void add_control_routes(Router& router);

}  // namespace notewell::sim::control
