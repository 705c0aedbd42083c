#pragma once

#include "core/shell.hpp"

namespace notewell {

// Hides the window's close, minimise and zoom buttons.
Status hide_window_buttons(Window& window);

}  // namespace notewell
