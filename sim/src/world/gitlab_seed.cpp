/*
 * Seeds the GitLab side of a World: the demo viewer, seven people drawn from ten candidates, three
 * fixed groups, and three projects that each get the same eight labels, a "created" event, and
 * then issues and merge requests dated before the start time through GitlabActivity. All
 * randomness is drawn from world.rng in a fixed order, so adding, removing or reordering a draw
 * shifts every later value for the same seed, including the GitHub history that follows. The merge
 * requests added at the end are what later GitLab activity picks from.
 */
#include "world/gitlab_activity.hpp"

#include <algorithm>
#include <array>
#include <functional>

#include "notewell_sim/demo_account.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {
namespace {

struct Person {
  std::string_view username;
  std::string_view name;
};

constexpr std::array<Person, 10> candidate_people = {{
    {"hana.novak", "Hana Novak"},
    {"matteo.ricci", "Matteo Ricci"},
    {"yusuf.demir", "Yusuf Demir"},
    {"clara.jensen", "Clara Jensen"},
    {"diego.alvarez", "Diego Alvarez"},
    {"mei.chen", "Mei Chen"},
    {"arjun.nair", "Arjun Nair"},
    {"lena.vogel", "Lena Vogel"},
    {"samuel.okafor", "Samuel Okafor"},
    {"julia.berg", "Julia Berg"},
}};
// Must not exceed candidate_people.size(), since the shuffled order is cut to this length.
constexpr int people_in_world = 7;

struct LabelSeed {
  std::string_view name;
  std::string_view color;
  std::string_view description;
};
constexpr std::array<LabelSeed, 8> label_seeds = {{
    {"bug", "#dc143c", "Something is broken"},
    {"feature", "#1f75cb", "New functionality"},
    {"documentation", "#6699cc", ""},
    {"frontend", "#9400d3", "User interface work"},
    {"backend", "#00b140", "Server side work"},
    {"priority::high", "#ff0000", "Needs attention this iteration"},
    {"priority::low", "#a8d695", ""},
    {"needs review", "#ed9121", "Waiting for a reviewer"},
}};

struct ProjectSeed {
  std::int64_t id;
  std::string_view name;
  std::string_view path;
  std::size_t group;
  std::string_view visibility;
  std::string_view description;
};

}  // namespace

void seed_gitlab(World& world) {
  GitlabWorld& gitlab = world.gitlab;
  Prng& rng = world.rng;
  const TimeMs start = world.config.start;

  // The viewer is pushed first so that its index is 0, with an id range kept apart from the
  // people's ids, and it is created 800 days before start.
  gitlab.users.push_back({8'100'001, std::string(demo::kGitlabUsername),
                          std::string(demo::kGitlabName), false, start - 800 * one_day});
  gitlab.viewer = 0;
  std::vector<std::size_t> order(candidate_people.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Shuffling then keeping the first seven picks a random subset in random order; ids come from
  // the candidate's position, so candidate 3 always gets 8'200'004, whatever the seed.
  rng.shuffle(order);
  order.resize(people_in_world);
  for (const std::size_t candidate : order) {
    // The current size is the index the next push_back will occupy.
    gitlab.people.push_back(gitlab.users.size());
    gitlab.users.push_back({8'200'001 + static_cast<std::int64_t>(candidate),
                            std::string(candidate_people[candidate].username),
                            std::string(candidate_people[candidate].name), false,
                            start - rng.between(100, 2000) * one_day});
  }

  gitlab.groups.push_back({7001, "Platform", "platform", std::nullopt, "Core services"});
  // Parent 0 makes Backend a subgroup of Platform.
  gitlab.groups.push_back({7002, "Backend", "backend", 0, "APIs and workers"});
  gitlab.groups.push_back({7003, "Design", "design", std::nullopt, "Brand and web presence"});

  static_assert(demo::kGitlabProjects.size() == 3);
  // Group indices refer to the groups just pushed: API Gateway sits in Backend (1), Web Console in
  // Platform (0), Brand Site in Design (2).
  const std::array<ProjectSeed, 3> projects = {{
      {demo::kGitlabProjects[0].id, "API Gateway", "api-gateway", 1, "public",
       "Routing and authentication in front of every service"},
      {demo::kGitlabProjects[1].id, "Web Console", "web-console", 0, "public",
       "Operator console for the platform"},
      {demo::kGitlabProjects[2].id, "Brand Site", "brand-site", 2, "private",
       "Marketing site and brand assets"},
  }};
  // One counter for all projects, so project 0 gets label ids 31'000'001 to 31'000'008, project 1
  // starts at 31'000'009, and so on.
  std::int64_t label_id = 31'000'001;
  for (std::size_t p = 0; p < projects.size(); ++p) {
    const ProjectSeed& plan = projects[p];
    GitlabProject project;
    project.id = plan.id;
    project.name = plan.name;
    project.path = plan.path;
    project.group = plan.group;
    project.visibility = plan.visibility;
    project.description = plan.description;
    project.created_at = start - rng.between(200, 700) * one_day;
    project.last_activity_at = project.created_at;
    project.stars = static_cast<int>(rng.between(0, 300));
    // The default branch is the only branch until pushes add more.
    project.branches.push_back(project.default_branch);
    for (const LabelSeed& label : label_seeds) {
      project.labels.push_back({label_id++, std::string(label.name), std::string(label.color),
                                std::string(label.description)});
    }
    project.members = gitlab.people;
    // The viewer is appended last so that it is a member of every project.
    project.members.push_back(gitlab.viewer);
    GitlabEvent created;
    created.id = world.ids.gitlab_event++;
    // The "created" event is credited to the first person in the shuffled order.
    created.author = gitlab.people.front();
    created.action_name = "created";
    created.created_at = project.created_at;
    project.events.push_back(std::move(created));
    gitlab.projects.push_back(std::move(project));
  }

  for (std::size_t p = 0; p < gitlab.projects.size(); ++p) {
    // Each project gets its own builder; the explicit times passed to add_issue and
    // add_merge_request set the record dates.
    GitlabActivity builder(world, start - 10 * one_day);
    builder.use_project(p);
    for (int i = 0; i < 3; ++i) {
      // Three issues by random people, dated 5 to 30 days before start.
      builder.add_issue(gitlab.people[static_cast<std::size_t>(rng.below(people_in_world))],
                        start - rng.between(5, 30) * one_day);
    }
    // One merge request by a random person 3 to 9 days before start, then one by the viewer 2 to 6
    // days before start.
    builder.add_merge_request(gitlab.people[static_cast<std::size_t>(rng.below(people_in_world))],
                              start - rng.between(3, 9) * one_day, false);
    // The viewer's own merge request: activity on it involves them as its author.
    builder.add_merge_request(gitlab.viewer, start - rng.between(2, 6) * one_day, false);
  }
}

}  // namespace notewell::sim::detail
