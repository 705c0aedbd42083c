/*
 * Replays sequences of moments, each paired with the window situation at that time, through one
 * PageLoadSchedule per sequence, and compares which steps answered true. The named steps cover a
 * show while the start runs, the start ending with the window hidden or shown, a later show, and a
 * show over a view that already holds a page.
 */
#include "core/page_loading.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace notewell {
namespace {

using Step = std::pair<PageMoment, PageSituation>;

// Which steps of a sequence start the load.
std::vector<bool> loads(PageLoading loading, const std::vector<Step>& steps) {
  // Fresh per sequence, since a schedule that has answered true answers false from then on.
  PageLoadSchedule schedule(loading);
  std::vector<bool> result;
  for (const auto& [moment, situation] : steps) {
    result.push_back(schedule.load_now(moment, situation));
  }
  return result;
}

const Step created{PageMoment::created, {}};
// Visible but start_ended false: for a deferred page, this show is not the first show that counts.
const Step shown_in_start{PageMoment::shown, {.visible = true}};
const Step start_ended_hidden{PageMoment::start_ended, {.start_ended = true}};
const Step start_ended_shown{PageMoment::start_ended, {.start_ended = true, .visible = true}};
const Step shown{PageMoment::shown, {.start_ended = true, .visible = true}};
const Step shown_over_a_page{PageMoment::shown,
                             {.start_ended = true, .visible = true, .has_page = true}};

TEST(PageLoadSchedule, AnOrdinaryPageLoadsWithItsWindowOnly) {
  EXPECT_EQ(loads(PageLoading::with_window, {created, start_ended_shown, shown}),
            (std::vector<bool>{true, false, false}));
}

TEST(PageLoadSchedule, ADeferredPageWaitsForTheFirstShowAfterTheStart) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<bool> expected;
  };
  // In "the start leaves it shown" the load fires at start_ended because the window is visible
  // then; the later show finds it already requested.
  const std::vector<Case> cases{
      {"never shown", {created, start_ended_hidden}, {false, false}},
      {"shown by the user, then again",
       {created, start_ended_hidden, shown, shown},
       {false, false, true, false}},
      {"a restored state shows it and the setup hides it again",
       {created, shown_in_start, start_ended_hidden},
       {false, false, false}},
      {"the same, then the user shows it",
       {created, shown_in_start, start_ended_hidden, shown},
       {false, false, false, true}},
      {"the start leaves it shown",
       {created, shown_in_start, start_ended_shown, shown},
       {false, false, true, false}},
      {"something else already loaded a document in it",
       {created, start_ended_hidden, shown_over_a_page},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loads(PageLoading::when_first_shown, c.steps), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace notewell
