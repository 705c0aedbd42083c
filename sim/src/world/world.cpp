/*
 * Builds the simulated world and moves it forward. make_world seeds the generator, deals both
 * activity decks, seeds GitHub and then GitLab, replays 36 bursts of history ending an hour before
 * start, marks most older GitHub threads read, and deals fresh decks. advance then moves the clock
 * one tick_step per call and runs one burst at the new time. Each burst runs four GitHub
 * activities followed by three GitLab ones, with kinds taken from per-provider decks so that each
 * kind comes up once per round.
 */
#include "world/world.hpp"

#include <algorithm>

#include "world/activity.hpp"

namespace notewell::sim {
namespace {

// The world starts with three days of history, one burst of activity every two hours.
constexpr int history_ticks = 36;
constexpr TimeMs history_step = 2 * one_hour;
// Threads older than this at start are mostly read already.
constexpr TimeMs recent_unread = 8 * one_hour;

// Collects every kind of the given provider from activity_kinds, shuffles them and starts dealing
// from the top.
void fill_deck(ActivityDeck& deck, Provider provider, Prng& rng) {
  deck.cards.clear();
  for (const auto& info : activity_kinds) {
    if (info.provider == provider) deck.cards.push_back(info.kind);
  }
  rng.shuffle(deck.cards);
  deck.next = 0;
}

// Redeals when the deck is used up, so no kind repeats until every kind of that provider has been
// drawn.
ActivityKind draw(ActivityDeck& deck, Provider provider, Prng& rng) {
  if (deck.next >= deck.cards.size()) fill_deck(deck, provider, rng);
  return deck.cards[deck.next++];
}

std::vector<ActivityRecord> burst(World& world, TimeMs tick_time, TimeMs step) {
  constexpr int activities_per_tick = github_activities_per_tick + gitlab_activities_per_tick;
  // The spacing is step divided by eight, capped at 9 s and at least 1 ms; a two-hour history step
  // gives 900,000 ms, capped to 9,000, and a one-minute live step gives 7,500 ms.
  const TimeMs spacing =
      std::max<TimeMs>(1, std::min<TimeMs>(9 * one_second, step / (activities_per_tick + 1)));
  std::vector<ActivityRecord> records;
  for (int j = 0; j < activities_per_tick; ++j) {
    // Slots are laid out backwards from tick_time, so the last one ends exactly at tick_time, and
    // each time is then moved earlier by rng.below(spacing / 2).
    const TimeMs slot_end = tick_time - (activities_per_tick - 1 - j) * spacing;
    const TimeMs at = slot_end - static_cast<TimeMs>(world.rng.below(
                                     static_cast<std::uint64_t>(std::max<TimeMs>(1, spacing / 2))));
    // The first four slots are GitHub activities and the remaining three are GitLab ones.
    if (j < github_activities_per_tick) {
      const ActivityKind kind = draw(world.github_deck, Provider::github, world.rng);
      records.push_back(detail::run_github_activity(world, kind, at));
    } else {
      const ActivityKind kind = draw(world.gitlab_deck, Provider::gitlab, world.rng);
      records.push_back(detail::run_gitlab_activity(world, kind, at));
    }
  }
  return records;
}

}  // namespace

// For each provider this is the number of kinds divided by that provider's activities per tick,
// rounded up, and the larger of the two wins; 10 GitLab kinds would give (10 + 2) / 3 = 4 ticks.
int ticks_per_round() {
  int github = 0;
  int gitlab = 0;
  for (const auto& info : activity_kinds)
    (info.provider == Provider::github ? github : gitlab) += 1;
  return std::max((github + github_activities_per_tick - 1) / github_activities_per_tick,
                  (gitlab + gitlab_activities_per_tick - 1) / gitlab_activities_per_tick);
}

World make_world(const WorldConfig& config) {
  World world;
  world.config = config;
  world.rng = Prng(config.seed);
  world.now = config.start;
  fill_deck(world.github_deck, Provider::github, world.rng);
  fill_deck(world.gitlab_deck, Provider::gitlab, world.rng);
  detail::seed_github(world);
  detail::seed_gitlab(world);

  // History begins 72 hours before start; burst i runs at history_start + i * 2h - 1h, so the
  // bursts fall at 71, 69, ... 1 hours before start.
  const TimeMs history_start = config.start - history_ticks * history_step;
  for (int i = 1; i <= history_ticks; ++i) {
    burst(world, history_start + i * history_step - one_hour, history_step);
  }
  for (auto& thread : world.github.threads) {
    // Threads last updated more than eight hours before start are marked read with 85% chance,
    // with a read time 5 to 300 minutes after their update.
    if (thread.updated_at < config.start - recent_unread && world.rng.chance(0.85)) {
      thread.unread = false;
      thread.last_read_at = thread.updated_at + world.rng.between(5, 300) * one_minute;
    }
  }
  // Live ticks start a fresh round, so every kind shows up within the first round of ticks.
  fill_deck(world.github_deck, Provider::github, world.rng);
  fill_deck(world.gitlab_deck, Provider::gitlab, world.rng);
  return world;
}

std::vector<ActivityRecord> advance(World& world) {
  world.tick_count += 1;
  // The time is derived from the tick count instead of being added up, so after n ticks now is
  // start + n * tick_step.
  world.now = world.config.start + world.tick_count * world.config.tick_step;
  return burst(world, world.now, world.config.tick_step);
}

}  // namespace notewell::sim
