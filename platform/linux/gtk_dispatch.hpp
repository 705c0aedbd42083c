#pragma once

#include <functional>

namespace notewell::gtk {

// The one way back to the main thread: runs `task` from the main loop.
void run_on_main(std::function<void()> task);

}  // namespace notewell::gtk
