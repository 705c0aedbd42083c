#include "core/tray_badge.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace notewell::tray {
namespace {

// 3x5 glyphs, one row per entry, the high bit of three the leftmost pixel.
using Glyph = std::array<std::uint8_t, 5>;

const Glyph* glyph_for(char c) {
  static constexpr std::array<Glyph, 10> digits{{
      {7, 5, 5, 5, 7},  // 0
      {2, 6, 2, 2, 7},  // 1
      {7, 1, 7, 4, 7},  // 2
      {7, 1, 7, 1, 7},  // 3
      {5, 5, 7, 1, 1},  // 4
      {7, 4, 7, 1, 7},  // 5
      {7, 4, 7, 5, 7},  // 6
      {7, 1, 1, 1, 1},  // 7
      {7, 5, 7, 5, 7},  // 8
      {7, 5, 7, 1, 7},  // 9
  }};
  static constexpr Glyph plus{0, 2, 7, 2, 0};
  if (c >= '0' && c <= '9') return &digits[static_cast<std::size_t>(c - '0')];
  if (c == '+') return &plus;
  return nullptr;
}

struct Layout {
  int scale, rim, pad, text_width, width, height;
};

Layout layout_for(std::size_t characters, int scale) {
  const int count = static_cast<int>(characters);
  Layout l{};
  l.scale = scale;
  l.rim = (scale + 1) / 2;
  l.pad = scale;
  l.text_width = count * 3 * scale + (count - 1) * scale;
  l.height = 5 * scale + 2 * (l.pad + l.rim);
  l.width = std::max(l.height, l.text_width + 2 * (2 * l.pad + l.rim));
  return l;
}

void put(std::vector<std::uint8_t>& argb, int width, int x, int y, Colour colour) {
  const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                  4;
  argb[at] = 255;
  argb[at + 1] = colour.r;
  argb[at + 2] = colour.g;
  argb[at + 3] = colour.b;
}

}  // namespace

std::optional<std::uint64_t> count_in_title(std::string_view title) {
  if (title.empty() || title.front() < '0' || title.front() > '9') return std::nullopt;
  std::uint64_t count = 0;
  for (const char c : title) {
    if (c < '0' || c > '9') break;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Any count this large shows as "99+"; saturate rather than wrap.
    if (count > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    count = count * 10 + digit;
  }
  return count;
}

std::string badge_text(std::uint64_t count) {
  if (count == 0) return {};
  if (count > 99) return "99+";
  return std::to_string(count);
}

void draw_badge(std::vector<std::uint8_t>& argb, int width, int height, std::string_view text) {
  if (text.empty() || width <= 0 || height <= 0) return;
  if (argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return;
  }
  if (!std::all_of(text.begin(), text.end(), [](char c) { return glyph_for(c) != nullptr; })) {
    return;
  }
  // About a third of the icon's height for the digits at 64 pixels; smaller until it fits.
  Layout l = layout_for(text.size(), std::max(1, height / 21));
  while (l.scale > 1 && (l.width > width || l.height > height)) {
    l = layout_for(text.size(), l.scale - 1);
  }
  if (l.width > width || l.height > height) return;

  const int left = width - l.width;
  const int top = height - l.height;
  // A pill: every point within `radius` of the segment joining the two end centres.
  const double radius = l.height / 2.0;
  const double centre_y = top + radius;
  const double first_x = left + radius;
  const double last_x = left + l.width - radius;
  for (int y = top; y < height; ++y) {
    for (int x = left; x < width; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      const double dx = px - std::clamp(px, first_x, last_x);
      const double distance = std::hypot(dx, py - centre_y);
      if (distance > radius) continue;
      put(argb, width, x, y, distance > radius - l.rim ? badge_colours.rim : badge_colours.fill);
    }
  }
  int x = left + (l.width - l.text_width) / 2;
  const int y = top + l.rim + l.pad;
  for (const char c : text) {
    const Glyph& glyph = *glyph_for(c);
    for (int row = 0; row < 5 * l.scale; ++row) {
      for (int column = 0; column < 3 * l.scale; ++column) {
        const int bit = 2 - column / l.scale;
        if ((glyph[static_cast<std::size_t>(row / l.scale)] >> bit & 1) != 0) {
          put(argb, width, x + column, y + row, badge_colours.digits);
        }
      }
    }
    x += 4 * l.scale;
  }
}

}  // namespace notewell::tray
