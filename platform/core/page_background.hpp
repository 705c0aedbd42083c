#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace notewell {

struct PageColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PageColor&, const PageColor&) = default;
};

// The colour the pages' body is painted with in each theme. A window shows it until its page
// has drawn, so that a page loading in a dark window never flashes the toolkit's light grey.
inline constexpr PageColor light_page_background{0xfa, 0xfa, 0xfa};
inline constexpr PageColor dark_page_background{0x17, 0x17, 0x17};

// The background for the main page's "theme" event ({"theme": "light" | "dark"}); nothing for
// any other payload, which leaves the windows as they are.
std::optional<PageColor> page_background_for_theme(const nlohmann::json& payload);

}  // namespace notewell
