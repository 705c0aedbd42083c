#include "core/tray_pixmap.hpp"

#include <gtest/gtest.h>

namespace notewell::tray {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Argb32NetworkOrder, MovesAlphaFirstAndSkipsRowPadding) {
  // 2x2 RGBA: the first row padded with two bytes, the last row not.
  const Bytes rgba = {
      1, 2,  3,  4,  5,  6,  7,  8,  0xEE, 0xEE,  //
      9, 10, 11, 12, 13, 14, 15, 16,
  };
  const Bytes argb = {
      4,  1, 2,  3,  8,  5,  6,  7,  //
      12, 9, 10, 11, 16, 13, 14, 15,
  };
  EXPECT_EQ(argb32_network_order({rgba, 2, 2, 10, true}), argb);
}

TEST(Argb32NetworkOrder, RowsWithoutAlphaBecomeOpaque) {
  const Bytes rgb = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(argb32_network_order({rgb, 2, 1, 6, false}), (Bytes{255, 1, 2, 3, 255, 4, 5, 6}));
}

TEST(Argb32NetworkOrder, RowsThatDoNotFitGiveNothing) {
  const Bytes four_pixels(16, 7);
  struct Case {
    const char* what;
    RgbaRows rows;
  };
  const Case cases[] = {
      {"bytes too short", {four_pixels, 2, 3, 8, true}},
      {"stride shorter than a row", {four_pixels, 2, 2, 4, true}},
      {"no pixels", {four_pixels, 0, 2, 8, true}},
      {"negative stride", {four_pixels, 2, 2, -8, true}},
  };
  for (const Case& c : cases) EXPECT_TRUE(argb32_network_order(c.rows).empty()) << c.what;
}

}  // namespace
}  // namespace notewell::tray
