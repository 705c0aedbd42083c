#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notewell::tray {

// The number a tray title starts with ("3 unread" gives 3); none when it starts otherwise.
std::optional<std::uint64_t> count_in_title(std::string_view title);

// What the badge shows for a count: nothing for zero, the count up to 99, "99+" beyond.
std::string badge_text(std::uint64_t count);

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

// White digits on a red pill with a white rim: the red stands out on light panels, the rim
// on dark ones.
struct BadgeColours {
  Colour rim{255, 255, 255};
  Colour fill{198, 40, 40};
  Colour digits{255, 255, 255};
};
inline constexpr BadgeColours badge_colours{};

// Draws `text` (digits and '+') as an opaque badge into the bottom-right corner of an image of
// A,R,G,B bytes per pixel, row-major. The digits shrink to fit; an empty text, a character
// without a glyph, bytes that do not match the size or an image too small for the smallest
// badge leave the image as it was.
void draw_badge(std::vector<std::uint8_t>& argb, int width, int height, std::string_view text);

}  // namespace notewell::tray
