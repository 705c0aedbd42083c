#include "core/tray_state.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace notewell::tray {
namespace {

State shown(std::string title = "", bool alert = false) {
  return State{.present = true, .title = std::move(title), .alert = alert};
}

TEST(ApplyUpdate, AbsentFieldsLeaveTheirAspect) {
  State state = shown("3 unread", true);
  apply_update(state, std::nullopt, std::nullopt);
  EXPECT_EQ(state, shown("3 unread", true));
}

TEST(ApplyUpdate, TitleAloneLeavesTheImage) {
  State state = shown("", true);
  apply_update(state, std::string("4 unread"), std::nullopt);
  EXPECT_EQ(state, shown("4 unread", true));
}

TEST(ApplyUpdate, EmptyTitleRemovesTheText) {
  State state = shown("4 unread");
  apply_update(state, std::string(""), std::nullopt);
  EXPECT_EQ(state, shown(""));
}

TEST(ApplyUpdate, NewIconSwitchesTheImageAndKeepsTheTitle) {
  State state = shown("1 unread");
  apply_update(state, std::nullopt, true);
  EXPECT_EQ(state, shown("1 unread", true));
  apply_update(state, std::nullopt, false);
  EXPECT_EQ(state, shown("1 unread", false));
}

TEST(ApplyUpdate, WithoutAnIconNothingChanges) {
  State state;
  apply_update(state, std::string("2 unread"), true);
  EXPECT_EQ(state, State{});
}

TEST(ApplyToggle, FalseRemovesTheIcon) {
  State state = shown("2 unread", true);
  apply_toggle(state, false);
  EXPECT_EQ(state, State{});
  apply_toggle(state, false);
  EXPECT_EQ(state, State{});
}

TEST(ApplyToggle, TrueBuildsAFreshIcon) {
  State state;
  apply_toggle(state, true);
  EXPECT_EQ(state, shown());
}

TEST(ApplyToggle, TrueTwiceLosesTitleAndAlert) {
  State state;
  apply_toggle(state, true);
  apply_update(state, std::string("5 unread"), true);
  apply_toggle(state, true);
  EXPECT_EQ(state, shown());
}

TEST(ApplyToggle, HiddenThenUpdatedThenShownHasNoTitle) {
  State state = shown("5 unread");
  apply_toggle(state, false);
  apply_update(state, std::string("6 unread"), std::nullopt);
  apply_toggle(state, true);
  EXPECT_EQ(state, shown());
}

struct PositionCase {
  IconRect icon;
  WindowSize window;
  Position expected;
};

void PrintTo(const PositionCase& c, std::ostream* out) {
  *out << "icon (" << c.icon.x << ", " << c.icon.y << ", " << c.icon.width << ", " << c.icon.height
       << ") window " << c.window.width << "x" << c.window.height;
}

class TrayCentredPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(TrayCentredPosition, CentresUnderTheIcon) {
  EXPECT_EQ(tray_centred_position(GetParam().icon, GetParam().window), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrayCentredPosition,
    testing::Values(
        // Menu bar at the top: y - H is negative, so the top edge is the icon's y.
        PositionCase{{1000, 0, 24, 24}, {400, 600}, {1000 + 12 - 200, 0}},
        PositionCase{{1000, 5, 24, 24}, {400, 600}, {812, 5}},
        // Panel at the bottom: the window sits above the icon.
        PositionCase{{1500, 1056, 24, 24}, {400, 600}, {1312, 456}},
        // Exactly zero counts as "zero or more".
        PositionCase{{100, 600, 24, 24}, {400, 600}, {-88, 0}},
        PositionCase{{100, 599, 24, 24}, {400, 600}, {-88, 599}},
        // Integer division of odd sizes truncates each half separately.
        PositionCase{{10, 0, 25, 22}, {401, 601}, {10 + 12 - 200, 0}},
        PositionCase{{10, 0, 1, 1}, {3, 3}, {9, 0}},
        // Negative coordinates (a display left of the primary one).
        PositionCase{{-500, 0, 24, 24}, {400, 600}, {-688, 0}},
        PositionCase{{0, 0, 0, 0}, {0, 0}, {0, 0}}));

TEST(TrayCentredPositionLimits, ExtremeRectanglesDoNotOverflow) {
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(tray_centred_position({max, max, max, max}, {0, 0}), (Position{max, max}));
  EXPECT_EQ(tray_centred_position({min, min, 0, 0}, {max, max}), (Position{min, min}));
}

struct PlacementCase {
  const char* what;
  IconRect icon;
  Position expected;
};

TEST(TrayWindowPosition, StaysInsideTheWorkAreaOfTheClickedMonitor) {
  // Two monitors side by side; a 28-pixel panel at the top of the left one.
  const std::array work_areas{Area{0, 28, 1920, 1052}, Area{1920, 0, 1280, 1024}};
  const WindowSize window{400, 600};
  const std::array cases{
      PlacementCase{"top-right corner", {1900, 10, 0, 0}, {1520, 28}},
      PlacementCase{"icon inside the top panel", {1000, 0, 24, 24}, {812, 28}},
      PlacementCase{"top-left corner", {5, 5, 0, 0}, {0, 28}},
      PlacementCase{"bottom-right corner", {1919, 1079, 0, 0}, {1520, 479}},
      PlacementCase{"in the middle: centred", {900, 300, 24, 24}, {712, 300}},
      PlacementCase{"second monitor's right edge", {3190, 1000, 10, 10}, {2800, 400}},
      PlacementCase{"second monitor's left edge", {1925, 0, 10, 10}, {1920, 0}},
      PlacementCase{"below every monitor: the nearest", {2500, 5000, 0, 0}, {2300, 424}},
  };
  for (const PlacementCase& item : cases) {
    EXPECT_EQ(tray_window_position(item.icon, window, work_areas), item.expected) << item.what;
  }
}

TEST(TrayWindowPosition, EdgeAreas) {
  const WindowSize window{400, 600};
  const IconRect icon{1900, 10, 0, 0};
  EXPECT_EQ(tray_window_position(icon, window, {}), tray_centred_position(icon, window));
  const std::array empty{Area{0, 0, 0, 0}};
  EXPECT_EQ(tray_window_position(icon, window, empty), tray_centred_position(icon, window));
  const std::array small{Area{100, 50, 300, 300}};
  EXPECT_EQ(tray_window_position(icon, window, small), (Position{100, 50}));
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  const std::array huge{Area{min, min, max, max}};
  EXPECT_EQ(tray_window_position({max, max, max, max}, {max, max}, huge), (Position{min, min}));
}

}  // namespace
}  // namespace notewell::tray
