#pragma once

#include "world/world.hpp"

// Internal to the world: seeding and one activity of each provider.
namespace notewell::sim::detail {

void seed_github(World& world);
void seed_gitlab(World& world);
ActivityRecord run_github_activity(World& world, ActivityKind kind, TimeMs at);
ActivityRecord run_gitlab_activity(World& world, ActivityKind kind, TimeMs at);

}  // namespace notewell::sim::detail
