#pragma once

#include <span>

namespace notewell::icons {

// PNG files compiled into the executable: 64x64 RGBA each.
std::span<const unsigned char> tray_base_png();         // white glyph on transparency
std::span<const unsigned char> tray_alert_png();        // smaller glyph and a badge
std::span<const unsigned char> application_icon_png();  // in colour; the default window icon

}  // namespace notewell::icons
