#include "core/tray_badge.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace notewell::tray {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes transparent(int width, int height) {
  return Bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Colour colour_at(const Bytes& argb, int width, int x, int y) {
  const auto at = static_cast<std::size_t>(y * width + x) * 4;
  return {argb[at + 1], argb[at + 2], argb[at + 3]};
}

double luminance(Colour c) {
  const auto channel = [](std::uint8_t value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(Colour a, Colour b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(CountInTitle, ReadsTheLeadingNumber) {
  EXPECT_EQ(count_in_title("3 unread"), 3U);
  EXPECT_EQ(count_in_title("120 unread"), 120U);
  EXPECT_EQ(count_in_title("99999999999999999999999 unread"),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(count_in_title(""), std::nullopt);
  EXPECT_EQ(count_in_title("unread: 3"), std::nullopt);
  EXPECT_EQ(count_in_title("-3 unread"), std::nullopt);
}

TEST(BadgeText, CapsAtNinetyNine) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, ""}, {1, "1"}, {42, "42"}, {99, "99"}, {100, "99+"}, {1'000'000, "99+"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(badge_text(count), text) << count;
}

// A digit pixel has the digits' colour with the fill both to its left and to its right (the
// rim, white too, has the outside on one side).
bool is_digit(const Bytes& argb, int size, int x, int y) {
  if (colour_at(argb, size, x, y) != badge_colours.digits) return false;
  bool fill_left = false;
  bool fill_right = false;
  for (int i = 0; i < size; ++i) {
    if (colour_at(argb, size, i, y) != badge_colours.fill) continue;
    (i < x ? fill_left : fill_right) = true;
  }
  return fill_left && fill_right;
}

// Columns that hold digit pixels, grouped into runs separated by columns without any.
int glyph_runs(const Bytes& argb, int size) {
  int runs = 0;
  bool in_run = false;
  for (int x = 0; x < size; ++x) {
    bool digit = false;
    for (int y = 0; y < size && !digit; ++y) digit = is_digit(argb, size, x, y);
    if (digit && !in_run) ++runs;
    in_run = digit;
  }
  return runs;
}

TEST(DrawBadge, DrawsOneSeparateGlyphPerCharacterInTheBottomRightCorner) {
  for (const std::string text : {"7", "42", "99+"}) {
    Bytes argb = transparent(64, 64);
    draw_badge(argb, 64, 64, text);
    EXPECT_EQ(glyph_runs(argb, 64), static_cast<int>(text.size())) << text;
    // The top-left quarter of the icon stays as it was; the corner is the badge.
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) EXPECT_EQ(argb[static_cast<std::size_t>(y * 64 + x) * 4], 0);
    }
    EXPECT_EQ(argb[static_cast<std::size_t>(63 * 64 + 48) * 4], 255) << text;
  }
}

TEST(DrawBadge, EveryCountLooksDifferentAndTheDigitsAreLargeEnoughToRead) {
  std::set<Bytes> pictures;
  for (std::uint64_t count = 1; count <= 100; ++count) {
    Bytes argb = transparent(64, 64);
    draw_badge(argb, 64, 64, badge_text(count));
    pictures.insert(argb);
    if (count == 8) {
      int top = 64;
      int bottom = -1;
      for (int y = 0; y < 64; ++y) {
        for (int x = 32; x < 64; ++x) {
          if (is_digit(argb, 64, x, y)) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
        }
      }
      EXPECT_GE(bottom - top + 1, 12) << "digit height on a 64-pixel icon";
    }
  }
  EXPECT_EQ(pictures.size(), 100U);
}

TEST(DrawBadge, StandsOutOnLightAndDarkPanels) {
  const Colour panels[] = {{255, 255, 255}, {240, 240, 240}, {0, 0, 0}, {46, 52, 54}};
  EXPECT_GE(contrast(badge_colours.digits, badge_colours.fill), 4.5);
  for (const Colour panel : panels) {
    EXPECT_GE(std::max(contrast(badge_colours.rim, panel), contrast(badge_colours.fill, panel)),
              3.0)
        << int(panel.r);
  }
  // Only those colours are drawn, each opaque.
  Bytes argb = transparent(64, 64);
  draw_badge(argb, 64, 64, "99+");
  std::set<std::tuple<int, int, int>> drawn;
  for (int i = 0; i < 64 * 64; ++i) {
    const auto at = static_cast<std::size_t>(i) * 4;
    if (argb[at] == 0) continue;
    EXPECT_EQ(argb[at], 255);
    drawn.insert({argb[at + 1], argb[at + 2], argb[at + 3]});
  }
  const auto key = [](Colour c) { return std::tuple<int, int, int>{c.r, c.g, c.b}; };
  EXPECT_EQ(drawn,
            (std::set{key(badge_colours.rim), key(badge_colours.fill), key(badge_colours.digits)}));
}

TEST(DrawBadge, ShrinksOnSmallIconsAndLeavesWhatItCannotDraw) {
  // 22 pixels, a common panel size: still three glyphs.
  Bytes small = transparent(22, 22);
  draw_badge(small, 22, 22, "99+");
  EXPECT_EQ(glyph_runs(small, 22), 3);

  struct Case {
    const char* what;
    int width, height;
    std::size_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {"no text", 64, 64, 64 * 64 * 4, ""},
      {"a character without a glyph", 64, 64, 64 * 64 * 4, "1a"},
      {"bytes of another size", 64, 64, 64 * 63 * 4, "5"},
      {"too small for any badge", 6, 6, 6 * 6 * 4, "99+"},
  };
  for (const Case& c : cases) {
    Bytes argb(c.bytes, 9);
    const Bytes before = argb;
    draw_badge(argb, c.width, c.height, c.text);
    EXPECT_EQ(argb, before) << c.what;
  }
}

}  // namespace
}  // namespace notewell::tray
