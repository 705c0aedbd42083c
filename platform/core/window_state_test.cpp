/*
 * Tests for recording window observations, planning a restore against a set of displays, and
 * reading and writing the window-state file. normal_window and full_record build the usual inputs,
 * and the shared `displays` array places a 1920x1080 screen at the origin with a 1280x1024 screen
 * to its right.
 */
#include "core/window_state.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace notewell {
namespace {

WindowObservation normal_window() {
  return WindowObservation{.width = 1200,
                           .height = 800,
                           .x = 100,
                           .y = 50,
                           .maximized = false,
                           .visible = true,
                           .decorated = true,
                           .fullscreen = false};
}

using Size = std::pair<double, double>;
using Point = std::pair<std::int32_t, std::int32_t>;

WindowRecord full_record(Size size, Point position, bool maximized = false, bool visible = true,
                         bool decorated = true, bool fullscreen = false) {
  return WindowRecord{.size = size,
                      .position = position,
                      .maximized = maximized,
                      .visible = visible,
                      .decorated = decorated,
                      .fullscreen = fullscreen};
}

TEST(RecordObservation, TakesEverythingFromANormalWindow) {
  WindowRecord record;
  record_observation(record, normal_window());
  EXPECT_EQ(record, full_record({1200, 800}, {100, 50}));
}

// The maximised report carries a full-screen frame at the origin, yet the record keeps the earlier
// 1200x800 at (100, 50) and takes only the flags.
TEST(RecordObservation, MaximisedKeepsSizeAndPositionButTakesTheFlags) {
  WindowRecord record;
  record_observation(record, normal_window());
  WindowObservation maximised = normal_window();
  maximised.width = 1920;
  maximised.height = 1080;
  maximised.x = 0;
  maximised.y = 0;
  maximised.maximized = true;
  maximised.visible = false;
  maximised.decorated = false;
  maximised.fullscreen = true;
  record_observation(record, maximised);
  EXPECT_EQ(record, full_record({1200, 800}, {100, 50}, true, false, false, true));
}

TEST(RecordObservation, ZeroSizeIsIgnoredButPositionIsTaken) {
  WindowRecord record;
  record_observation(record, normal_window());
  // Each bad size (a zero side or negative sides) leaves the last good size, while the new
  // position is still taken.
  for (const auto& [width, height] : std::array<Size, 3>{{{0, 500}, {500, 0}, {-1, -1}}}) {
    WindowObservation seen = normal_window();
    seen.width = width;
    seen.height = height;
    seen.x = 7;
    seen.y = -9;
    record_observation(record, seen);
    EXPECT_EQ(record.size, (Size{1200, 800}));
    EXPECT_EQ(record.position, (Point{7, -9}));
  }
}

TEST(RecordObservation, FractionalLogicalSizesAreKept) {
  WindowRecord record;
  WindowObservation seen = normal_window();
  seen.width = 1199.5;
  seen.height = 800.25;
  record_observation(record, seen);
  EXPECT_EQ(record.size, (Size{1199.5, 800.25}));
}

// The second display spans x 1920 to 3199 and y 0 to 1023, which sets the edge cases below.
const std::array displays{DisplayRect{0, 0, 1920, 1080}, DisplayRect{1920, 0, 1280, 1024}};

TEST(PlanRestore, NothingWithoutARecordOrWithAnEmptyOne) {
  EXPECT_EQ(plan_restore(nullptr, displays), std::nullopt);
  const WindowRecord empty;
  EXPECT_EQ(plan_restore(&empty, displays), std::nullopt);
}

TEST(PlanRestore, RestoresAllAspectsOfARecord) {
  const WindowRecord record = full_record({1000, 700}, {30, 40}, true);
  const auto plan = plan_restore(&record, displays);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(*plan, (RestorePlan{.decorated = true,
                                .size = Size{1000.0, 700.0},
                                .position = Point{30, 40},
                                .maximize = true,
                                .fullscreen = false,
                                .visible = true}));
}

TEST(PlanRestore, OrderFieldsFollowTheRecord) {
  // A quiet start lets the recorded hidden state stand, so visible is false. The position (2000,
  // 10) lies on the second display and is kept.
  const WindowRecord record = full_record({400, 600}, {2000, 10}, false, false, false, true);
  const auto plan = plan_restore(&record, displays, {.quiet_start = true});
  ASSERT_TRUE(plan.has_value());
  EXPECT_FALSE(plan->decorated);
  EXPECT_EQ(plan->size, (Size{400.0, 600.0}));
  EXPECT_EQ(plan->position, (Point{2000, 10}));
  EXPECT_FALSE(plan->maximize);
  EXPECT_TRUE(plan->fullscreen);
  EXPECT_FALSE(plan->visible);
}

TEST(PlanRestore, PositionOnlyWhenItLiesOnADisplay) {
  WindowRecord record = full_record({800, 600}, {0, 0});
  // Each call reuses the same record with only the position changed, so the size and flags stay
  // constant.
  const auto position_for = [&](std::int32_t x, std::int32_t y,
                                std::span<const DisplayRect> screens) {
    record.position = Point{x, y};
    const auto plan = plan_restore(&record, screens);
    EXPECT_TRUE(plan.has_value());
    return plan ? plan->position : std::nullopt;
  };
  EXPECT_EQ(position_for(0, 0, displays), (Point{0, 0}));
  // The last pixel of the first display is on it; (3199, 1023) is the last pixel of the second.
  EXPECT_EQ(position_for(1919, 1079, displays), (Point{1919, 1079}));
  EXPECT_EQ(position_for(3199, 1023, displays), (Point{3199, 1023}));
  // x 1920 is on the second display, but y 1080 is past its 1024-pixel height.
  EXPECT_EQ(position_for(1920, 1080, displays), std::nullopt);  // below the second display
  EXPECT_EQ(position_for(3200, 0, displays), std::nullopt);
  EXPECT_EQ(position_for(-1, 0, displays), std::nullopt);
  EXPECT_EQ(position_for(100, -5, displays), std::nullopt);
  EXPECT_EQ(position_for(100, 100, {}), std::nullopt);  // no display known
  const std::array left_of_primary{DisplayRect{-1280, -200, 1280, 1024}};
  // Displays with negative origins are handled: the top-left pixel of a screen left of the primary
  // is on it.
  EXPECT_EQ(position_for(-1280, -200, left_of_primary), (Point{-1280, -200}));
}

// With no size in the record, the plan has none either and the configured size applies; the frame
// stays decorated by default.
TEST(PlanRestore, AMaximisedOnlyRecordKeepsTheConfiguredSizeAndFrame) {
  const WindowRecord record{.position = Point{5, 5}, .maximized = true};
  const auto plan = plan_restore(&record, displays);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->size, std::nullopt);
  EXPECT_EQ(plan->position, (Point{5, 5}));
  EXPECT_TRUE(plan->maximize);
  EXPECT_TRUE(plan->decorated);
}

TEST(PlanRestore, MissingFlagsTakeTheConfiguredValues) {
  const WindowRecord size_only{.size = Size{800, 600}};
  const auto shown = plan_restore(&size_only, displays, {.visible = true, .decorated = true});
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->visible);
  EXPECT_TRUE(shown->decorated);
  EXPECT_FALSE(shown->maximize);
  EXPECT_FALSE(shown->fullscreen);
  const auto hidden = plan_restore(&size_only, displays, {.visible = false, .decorated = true});
  ASSERT_TRUE(hidden.has_value());
  EXPECT_FALSE(hidden->visible);
}

TEST(PlanRestore, AWindowLeftHiddenComesBackHiddenOnlyOnAQuietStart) {
  const WindowRecord left_hidden = full_record({800, 600}, {10, 10}, false, false);
  struct Case {
    WindowDefaults configured;
    bool visible;
  };
  // Only the first row shows a window that was left hidden, because the user launched it with a
  // visible configuration.
  for (const auto& [configured, visible] : std::array<Case, 4>{{
           {{.visible = true, .quiet_start = false}, true},    // launched by the user
           {{.visible = true, .quiet_start = true}, false},    // at login, tray icon present
           {{.visible = false, .quiet_start = false}, false},  // configured hidden
           {{.visible = false, .quiet_start = true}, false},
       }}) {
    const auto plan = plan_restore(&left_hidden, displays, configured);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->visible, visible) << configured.visible << configured.quiet_start;
  }
  const WindowRecord left_shown = full_record({800, 600}, {10, 10});
  // The record wins over a hidden configuration when the window was left shown.
  EXPECT_TRUE(plan_restore(&left_shown, displays, {.visible = false})->visible);
}

TEST(PlanRestore, SizeIsClampedToTheDisplayItLandsOn) {
  struct Case {
    const char* what;
    WindowRecord record;
    std::vector<DisplayRect> screens;
    std::optional<Size> size;
  };
  // The second-display case clamps only the width, 5000 to 1280, since 900 already fits under
  // 1024. The scaled case halves 3840x2160 into 1920x1080 points, and a position off every display
  // falls back to the larger first display.
  const std::vector<Case> cases{
      {"on the first display",
       {.size = Size{65536, 65536}, .position = Point{10, 10}},
       {displays.begin(), displays.end()},
       Size{1920, 1080}},
      {"on the second display",
       {.size = Size{5000, 900}, .position = Point{2000, 10}},
       {displays.begin(), displays.end()},
       Size{1280, 900}},
      {"off every display: the largest",
       {.size = Size{65536, 65536}, .position = Point{-9, -9}},
       {displays.begin(), displays.end()},
       Size{1920, 1080}},
      {"without a position: the largest",
       {.size = Size{65536, 65536}},
       {displays.begin(), displays.end()},
       Size{1920, 1080}},
      {"logical points on a scaled display",
       {.size = Size{4000, 4000}, .position = Point{0, 0}},
       {DisplayRect{0, 0, 3840, 2160, 2}},
       Size{1920, 1080}},
      {"no display known: kept", {.size = Size{3000, 2000}}, {}, Size{3000, 2000}},
      {"smaller than the display: kept",
       {.size = Size{800, 600}, .position = Point{0, 0}},
       {displays.begin(), displays.end()},
       Size{800, 600}},
  };
  for (const Case& item : cases) {
    const auto plan = plan_restore(&item.record, item.screens);
    ASSERT_TRUE(plan.has_value()) << item.what;
    EXPECT_EQ(plan->size, item.size) << item.what;
  }
}

// The right edge max-10 + max exceeds int32, so containment has to be computed in 64 bits for
// (max, max) to count as on the display.
TEST(PlanRestore, HugeDisplaysDoNotOverflow) {
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  const std::array huge{DisplayRect{max - 10, max - 10, max, max}};
  const WindowRecord record{.size = Size{1, 1}, .position = Point{max, max}};
  const auto plan = plan_restore(&record, huge);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->position, (Point{max, max}));
}

TEST(WindowStateFile, RoundTrips) {
  // The records include a fractional width, both int32 limits and a partial record with false
  // flags, all of which must survive the JSON round trip unchanged.
  const WindowStateMap state{
      {"main", full_record({1200.5, 800}, {-1920, 25})},
      {"tray", full_record({400, 600},
                           {std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()},
                           true, false, false, true)},
      {"partial", {.size = Size{10, 20}, .visible = false}},
  };
  EXPECT_EQ(parse_window_state(serialize_window_state(state)), state);
  // An empty map writes as an empty object and reads back empty.
  EXPECT_EQ(parse_window_state(serialize_window_state({})), WindowStateMap{});
}

TEST(WindowStateFile, WritesNamedFields) {
  const WindowStateMap state{{"main", full_record({10, 20}, {1, 2})}};
  const std::string text = serialize_window_state(state);
  for (const std::string_view key :
       {"\"main\"", "\"width\"", "\"height\"", "\"x\"", "\"y\"", "\"maximized\"", "\"visible\"",
        "\"decorated\"", "\"fullscreen\""}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
}

TEST(WindowStateFile, GarbageGivesAnEmptyMap) {
  // Invalid text, non-object top levels and truncated objects all give an empty map rather than an
  // error.
  for (const std::string_view text : {"", "   ", "not json", "{", "[]", "[{\"width\": 1}]", "null",
                                      "42", "\"main\"", "{\"main\": {\"width\": 1}", "\xFF\xFE"}) {
    EXPECT_TRUE(parse_window_state(text).empty()) << text;
  }
}

TEST(WindowStateFile, EachAspectIsReadOnItsOwn) {
  // Each label exercises one rule: a string width drops only the size, 1.5 drops only the
  // position, a number above the 32-bit range drops the position, 1e300 is beyond the plausible
  // side, a single side gives an empty but kept record, a non-object is dropped, and unknown keys
  // are ignored.
  const auto state = parse_window_state(R"({
    "main": {"width": 640, "height": 480, "x": 1, "y": 2, "visible": true},
    "size-only": {"width": 640, "height": 480},
    "bad-type": {"width": "640", "height": 480, "x": 3, "y": 4, "visible": true},
    "bad-flag": {"visible": 1, "decorated": false},
    "float-x": {"x": 1.5, "y": 2, "width": 10, "height": 10},
    "too-far": {"x": 4294967296, "y": 0, "maximized": true},
    "negative": {"width": -3, "height": 10, "fullscreen": false},
    "absurd": {"width": 1e300, "height": 480, "x": 0, "y": 0},
    "one-side": {"width": 640, "x": 5},
    "not-object": 5,
    "extra": {"width": 1, "height": 1, "zoom": 3}
  })");
  const WindowStateMap expected{
      {"main", {.size = Size{640, 480}, .position = Point{1, 2}, .visible = true}},
      {"size-only", {.size = Size{640, 480}}},
      {"bad-type", {.position = Point{3, 4}, .visible = true}},
      {"bad-flag", {.decorated = false}},
      {"float-x", {.size = Size{10, 10}}},
      {"too-far", {.maximized = true}},
      {"negative", {.fullscreen = false}},
      {"absurd", {.position = Point{0, 0}}},
      {"one-side", {}},
      {"extra", {.size = Size{1, 1}}},
  };
  EXPECT_EQ(state, expected);
}

TEST(WindowStateFile, OutOfRangeNumbersAreDropped) {
  // The reader refuses a number beyond a double outright: the whole file gives way to defaults.
  EXPECT_TRUE(parse_window_state(R"({"main": {"width": 1e400, "height": 10}})").empty());
  // 100001 is just above the 100000 limit and 1.7e308 is finite but implausible, so only the sizes
  // are dropped and "visible" survives.
  const auto state = parse_window_state(
      R"({"wide": {"width": 100001, "height": 500, "visible": true}, "huge": {"width": 1.7e308,
          "height": 1.7e308}})");
  EXPECT_EQ(state.at("wide"), (WindowRecord{.visible = true}));
  EXPECT_EQ(state.at("huge"), WindowRecord{});
}

}  // namespace
}  // namespace notewell
