#include "core/window_state.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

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

TEST(RecordObservation, TakesEverythingFromANormalWindow) {
  WindowRecord record;
  record_observation(record, normal_window());
  EXPECT_EQ(record, (WindowRecord{.width = 1200,
                                  .height = 800,
                                  .x = 100,
                                  .y = 50,
                                  .maximized = false,
                                  .visible = true,
                                  .decorated = true,
                                  .fullscreen = false}));
}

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
  EXPECT_EQ(record.width, 1200);
  EXPECT_EQ(record.height, 800);
  EXPECT_EQ(record.x, 100);
  EXPECT_EQ(record.y, 50);
  EXPECT_TRUE(record.maximized);
  EXPECT_FALSE(record.visible);
  EXPECT_FALSE(record.decorated);
  EXPECT_TRUE(record.fullscreen);
}

TEST(RecordObservation, ZeroSizeIsIgnoredButPositionIsTaken) {
  WindowRecord record;
  record_observation(record, normal_window());
  for (const auto& [width, height] :
       std::array<std::pair<double, double>, 3>{{{0, 500}, {500, 0}, {-1, -1}}}) {
    WindowObservation seen = normal_window();
    seen.width = width;
    seen.height = height;
    seen.x = 7;
    seen.y = -9;
    record_observation(record, seen);
    EXPECT_EQ(record.width, 1200);
    EXPECT_EQ(record.height, 800);
    EXPECT_EQ(record.x, 7);
    EXPECT_EQ(record.y, -9);
  }
}

TEST(RecordObservation, FractionalLogicalSizesAreKept) {
  WindowRecord record;
  WindowObservation seen = normal_window();
  seen.width = 1199.5;
  seen.height = 800.25;
  record_observation(record, seen);
  EXPECT_EQ(record.width, 1199.5);
  EXPECT_EQ(record.height, 800.25);
}

const std::array displays{DisplayRect{0, 0, 1920, 1080}, DisplayRect{1920, 0, 1280, 1024}};

TEST(PlanRestore, NothingWithoutARecordOrWithAnEmptyOne) {
  EXPECT_EQ(plan_restore(nullptr, displays), std::nullopt);
  const WindowRecord empty;
  EXPECT_EQ(plan_restore(&empty, displays), std::nullopt);
}

TEST(PlanRestore, RestoresAllAspectsOfARecord) {
  const WindowRecord record{.width = 1000,
                            .height = 700,
                            .x = 30,
                            .y = 40,
                            .maximized = true,
                            .visible = true,
                            .decorated = true,
                            .fullscreen = false};
  const auto plan = plan_restore(&record, displays);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(*plan, (RestorePlan{.decorated = true,
                                .size = std::pair{1000.0, 700.0},
                                .position = std::pair{30, 40},
                                .maximize = true,
                                .fullscreen = false,
                                .visible = true}));
}

TEST(PlanRestore, OrderFieldsFollowTheRecord) {
  const WindowRecord record{.width = 400,
                            .height = 600,
                            .x = 2000,
                            .y = 10,
                            .maximized = false,
                            .visible = false,
                            .decorated = false,
                            .fullscreen = true};
  const auto plan = plan_restore(&record, displays);
  ASSERT_TRUE(plan.has_value());
  EXPECT_FALSE(plan->decorated);
  EXPECT_EQ(plan->size, (std::pair{400.0, 600.0}));
  EXPECT_EQ(plan->position, (std::pair{2000, 10}));
  EXPECT_FALSE(plan->maximize);
  EXPECT_TRUE(plan->fullscreen);
  EXPECT_FALSE(plan->visible);
}

TEST(PlanRestore, PositionOnlyWhenItLiesOnADisplay) {
  WindowRecord record{.width = 800, .height = 600, .x = 0, .y = 0, .visible = true};
  const auto position_for = [&](std::int32_t x, std::int32_t y,
                                std::span<const DisplayRect> screens) {
    record.x = x;
    record.y = y;
    const auto plan = plan_restore(&record, screens);
    EXPECT_TRUE(plan.has_value());
    return plan ? plan->position : std::nullopt;
  };
  EXPECT_EQ(position_for(0, 0, displays), (std::pair{0, 0}));
  EXPECT_EQ(position_for(1919, 1079, displays), (std::pair{1919, 1079}));
  EXPECT_EQ(position_for(3199, 1023, displays), (std::pair{3199, 1023}));
  EXPECT_EQ(position_for(1920, 1080, displays), std::nullopt);  // below the second display
  EXPECT_EQ(position_for(3200, 0, displays), std::nullopt);
  EXPECT_EQ(position_for(-1, 0, displays), std::nullopt);
  EXPECT_EQ(position_for(100, -5, displays), std::nullopt);
  EXPECT_EQ(position_for(100, 100, {}), std::nullopt);  // no display known
  const std::array left_of_primary{DisplayRect{-1280, -200, 1280, 1024}};
  EXPECT_EQ(position_for(-1280, -200, left_of_primary), (std::pair{-1280, -200}));
}

TEST(PlanRestore, ZeroSizeIsNotApplied) {
  const WindowRecord record{.width = 0, .height = 0, .x = 5, .y = 5, .maximized = true};
  const auto plan = plan_restore(&record, displays);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->size, std::nullopt);
  EXPECT_EQ(plan->position, (std::pair{5, 5}));
  EXPECT_TRUE(plan->maximize);
  EXPECT_FALSE(plan->decorated);
}

TEST(PlanRestore, HugeDisplaysDoNotOverflow) {
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  const std::array huge{DisplayRect{max - 10, max - 10, max, max}};
  const WindowRecord record{.width = 1, .height = 1, .x = max, .y = max};
  const auto plan = plan_restore(&record, huge);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->position, (std::pair{max, max}));
}

TEST(WindowStateFile, RoundTrips) {
  const WindowStateMap state{
      {"main",
       {.width = 1200.5,
        .height = 800,
        .x = -1920,
        .y = 25,
        .maximized = false,
        .visible = true,
        .decorated = true,
        .fullscreen = false}},
      {"tray",
       {.width = 400,
        .height = 600,
        .x = std::numeric_limits<std::int32_t>::min(),
        .y = std::numeric_limits<std::int32_t>::max(),
        .maximized = true,
        .visible = false,
        .decorated = false,
        .fullscreen = true}},
  };
  EXPECT_EQ(parse_window_state(serialize_window_state(state)), state);
  EXPECT_EQ(parse_window_state(serialize_window_state({})), WindowStateMap{});
}

TEST(WindowStateFile, WritesNamedFields) {
  const WindowStateMap state{{"main", {.width = 10, .height = 20, .x = 1, .y = 2}}};
  const std::string text = serialize_window_state(state);
  for (const std::string_view key :
       {"\"main\"", "\"width\"", "\"height\"", "\"x\"", "\"y\"", "\"maximized\"", "\"visible\"",
        "\"decorated\"", "\"fullscreen\""}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
}

TEST(WindowStateFile, GarbageGivesAnEmptyMap) {
  for (const std::string_view text : {"", "   ", "not json", "{", "[]", "[{\"width\": 1}]", "null",
                                      "42", "\"main\"", "{\"main\": {\"width\": 1}", "\xFF\xFE"}) {
    EXPECT_TRUE(parse_window_state(text).empty()) << text;
  }
}

TEST(WindowStateFile, MissingFieldsTakeDefaults) {
  const auto state = parse_window_state(R"({"main": {"width": 640, "visible": true}})");
  ASSERT_EQ(state.size(), 1U);
  EXPECT_EQ(state.at("main"), (WindowRecord{.width = 640, .visible = true}));
}

TEST(WindowStateFile, MistypedRecordsAreLeftOutAndOthersKept) {
  const auto state = parse_window_state(R"({
    "main": {"width": 640, "height": 480, "x": 1, "y": 2, "visible": true},
    "bad-type": {"width": "640"},
    "bad-flag": {"visible": 1},
    "float-x": {"x": 1.5},
    "too-far": {"x": 4294967296},
    "negative": {"width": -3},
    "not-object": 5,
    "extra": {"width": 1, "height": 1, "zoom": 3}
  })");
  EXPECT_EQ(state.size(), 2U);
  EXPECT_EQ(state.count("main"), 1U);
  EXPECT_EQ(state.count("extra"), 1U);
}

}  // namespace
}  // namespace notewell
