#pragma once

#include "http/router.hpp"

namespace notewell::sim {

// Every route of the simulator, in matching order.
Router build_router();

}  // namespace notewell::sim
