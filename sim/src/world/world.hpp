#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prng.hpp"
#include "time_format.hpp"
#include "world/activity_kind.hpp"
#include "world/github_model.hpp"
#include "world/gitlab_model.hpp"

namespace notewell::sim {

struct WorldConfig {
  std::uint64_t seed = 1;
  // The world's "now" before the first tick; every timestamp in the world derives from it.
  TimeMs start = 0;
  // How far the world's clock moves per tick.
  TimeMs tick_step = one_minute;
};

// Hands out activity kinds so that each one comes up once per round, in a seeded order.
struct ActivityDeck {
  std::vector<ActivityKind> cards;
  std::size_t next = 0;
};

struct IdCounters {
  std::int64_t github_issue = 1'870'000'000;
  std::int64_t github_comment = 1'950'000'000;
  std::int64_t github_review = 1'730'000'000;
  std::int64_t github_review_comment = 1'610'000'000;
  std::int64_t github_release = 152'000'000;
  std::int64_t github_discussion = 6'100'000;
  std::int64_t github_discussion_comment = 9'800'000;
  std::int64_t github_run = 8'400'000'000;
  std::int64_t github_thread = 10'600'000'000;
  std::int64_t github_alert = 1;
  std::int64_t gitlab_issue = 139'000'000;
  std::int64_t gitlab_merge_request = 241'000'000;
  std::int64_t gitlab_note = 1'620'000'000;
  std::int64_t gitlab_event = 3'050'000'000;
  std::int64_t gitlab_milestone = 4'200'000;
  int gitlab_milestone_iid = 1;
};

struct ActivityRecord {
  ActivityKind kind;
  TimeMs time = 0;
  std::string subject;  // "owner/repo#12", "group/project!3", ...
};

struct World {
  WorldConfig config;
  Prng rng{1};
  GithubWorld github;
  GitlabWorld gitlab;
  IdCounters ids;
  ActivityDeck github_deck;
  ActivityDeck gitlab_deck;
  int tick_count = 0;
  TimeMs now = 0;
};

inline constexpr int github_activities_per_tick = 4;
inline constexpr int gitlab_activities_per_tick = 3;
// Ticks after make_world (or a reset) within which every activity kind has happened once.
int ticks_per_round();

World make_world(const WorldConfig& config);
// Moves the clock one step and lets new activity happen at the new time.
std::vector<ActivityRecord> advance(World& world);

}  // namespace notewell::sim
