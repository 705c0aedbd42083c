#include "title_bar.hpp"

namespace notewell {

Status hide_window_buttons(Window& window) { return window.hide_title_bar_buttons(); }

}  // namespace notewell
