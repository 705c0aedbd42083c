/*
 * Builds the starting GitHub world in one pass over the seeded Prng: the viewer and three
 * organisations, a shuffled choice of people, a bot, six repositories with their labels, ten older
 * commits per repository, releases, issues and pull requests, and two discussions. The order of
 * steps matters twice over: repository owners are indexes into accounts (0 the viewer, 1 to 3 the
 * organisations), so the accounts must be added first, and every random draw happens in a fixed
 * sequence, so the same seed gives the same world. Ids come from world.ids counters or fixed
 * ranges per account kind.
 */
#include "world/github_activity.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "notewell_sim/demo_account.hpp"
#include "world/phrases.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::detail {
namespace {

// One candidate person's login, display name and location.
struct Person {
  std::string_view login;
  std::string_view name;
  std::string_view location;
};

// Candidates for the people of the world; the seed picks and orders them. Ids stay tied to
// the login so that a person keeps the same id (and avatar) under every seed.
constexpr std::array<Person, 12> candidate_people = {{
    {"mara-lind", "Mara Lind", "Uppsala"},
    {"tobias-kern", "Tobias Kern", "Leipzig"},
    {"priya-raman", "Priya Raman", "Pune"},
    {"lucas-ferreira", "Lucas Ferreira", "Porto"},
    {"aiko-tanaka", "Aiko Tanaka", "Sapporo"},
    {"jonas-weber", "Jonas Weber", "Graz"},
    {"sofia-greco", "Sofia Greco", "Bologna"},
    {"noah-brennan", "Noah Brennan", "Cork"},
    {"elif-aydin", "Elif Aydin", "Izmir"},
    {"kwame-mensah", "Kwame Mensah", "Kumasi"},
    {"ines-duarte", "Ines Duarte", "Braga"},
    {"oskar-nyberg", "Oskar Nyberg", "Tampere"},
}};
// How many of the twelve candidates enter the world; random picks below use this count to index
// github.people.
constexpr int people_in_world = 8;

// One label template; each repository receives a copy of every template.
struct LabelSeed {
  std::string_view name;
  std::string_view color;
  std::string_view description;
  bool is_default;
};
constexpr std::array<LabelSeed, 11> label_seeds = {{
    {"bug", "d73a4a", "Something isn't working", true},
    {"documentation", "0075ca", "Improvements or additions to documentation", true},
    {"duplicate", "cfd3d7", "This issue or pull request already exists", true},
    {"enhancement", "a2eeef", "New feature or request", true},
    {"good first issue", "7057ff", "Good for newcomers", true},
    {"help wanted", "008672", "Extra attention is needed", true},
    {"invalid", "e4e669", "This doesn't seem right", true},
    {"question", "d876e3", "Further information is requested", true},
    {"wontfix", "ffffff", "This will not be worked on", true},
    {"dependencies", "0366d6", "Pull requests that update a dependency file", false},
    {"performance", "f9d0c4", "Speed and memory use", false},
}};

// The plan for one repository; owner is an index into github.accounts.
struct RepoSeed {
  std::size_t owner;  // 0 viewer, 1.. organisations
  std::string_view name;
  bool is_private;
  bool takes_part;
  std::string_view description;
  std::string_view language;
  std::int64_t id;
};

}  // namespace

void seed_github(World& world) {
  GithubWorld& github = world.github;
  Prng& rng = world.rng;
  const TimeMs start = world.config.start;

  // The viewer is pushed first so that index 0 matches the github.viewer set below.
  github.accounts.push_back({9'100'001, std::string(demo::kGithubLogin),
                             std::string(demo::kGithubName), AccountKind::user, "@acme-labs",
                             "Lisbon", start - 900 * one_day});
  github.viewer = 0;
  github.accounts.push_back({9'200'001, "acme-labs", "Acme Labs", AccountKind::organization, "", "",
                             start - 2000 * one_day});
  github.accounts.push_back({9'200'002, "orbit-tools", "Orbit Tools", AccountKind::organization, "",
                             "", start - 1500 * one_day});
  github.accounts.push_back({9'200'003, "notewell", "Notewell", AccountKind::organization, "", "",
                             start - 700 * one_day});

  // Shuffling the indexes 0 to 11 and keeping the first eight picks eight distinct people, in the
  // shuffled order.
  std::vector<std::size_t> order(candidate_people.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  rng.shuffle(order);
  order.resize(people_in_world);
  for (const std::size_t candidate : order) {
    const Person& person = candidate_people[candidate];
    // github.people stores account indexes, so the index is taken before the account is pushed.
    github.people.push_back(github.accounts.size());
    // The id adds the candidate's index in the fixed list, not its shuffled position, so a
    // person's id is the same under every seed.
    github.accounts.push_back({9'300'001 + static_cast<std::int64_t>(candidate),
                               std::string(person.login), std::string(person.name),
                               AccountKind::user, "", std::string(person.location),
                               start - rng.between(200, 3000) * one_day});
  }
  github.bot = github.accounts.size();
  github.accounts.push_back({9'400'001, "builder-bot[bot]", "", AccountKind::bot, "", "",
                             start - 1200 * one_day, 31'337});
  // The bot is appended after the eight people, so draws of below(people_in_world) never return
  // it.
  github.people.push_back(github.bot);

  // The last repository has takes_part false, so it receives none of the activity releases, issues
  // or pull requests below.
  const std::array<RepoSeed, 6> repos = {{
      {1, "rocket-engine", false, true, "A fast, embeddable job scheduler", "C++", 610'001},
      {1, "launchpad-ui", false, true, "Component library for Acme dashboards", "TypeScript",
       610'002},
      {1, "secret-ops", true, true, "Internal deployment tooling", "Go", 610'003},
      {2, "telemetry", false, true, "Lightweight metrics collection", "Rust", 610'004},
      {0, "dotfiles", false, true, "My editor and shell configuration", "Shell", 610'005},
      {3, "notewell", false, false, "GitHub and GitLab notifications on your desktop", "C++",
       610'006},
  }};
  // Label ids continue across repositories, eleven per repository, so the six get 66 distinct ids.
  std::int64_t label_id = 7'100'000'001;
  for (const RepoSeed& plan : repos) {
    GithubRepo repo;
    repo.id = plan.id;
    repo.owner = plan.owner;
    repo.name = plan.name;
    repo.is_private = plan.is_private;
    repo.takes_part_in_activity = plan.takes_part;
    repo.description = plan.description;
    repo.language = plan.language;
    repo.created_at = start - rng.between(300, 1200) * one_day;
    repo.pushed_at = repo.created_at;
    repo.stars = static_cast<int>(rng.between(3, 4000));
    // Forks are the stars divided by 5 to 20; 4000 stars over 20 gives 200, and 3 stars give 0.
    repo.forks = repo.stars / static_cast<int>(rng.between(5, 20));
    for (const LabelSeed& label : label_seeds) {
      repo.labels.push_back({label_id++, std::string(label.name), std::string(label.color),
                             std::string(label.description), label.is_default});
    }
    github.repos.push_back(std::move(repo));
  }

  // The builder's activity time is twenty days before the start.
  GithubActivity builder(world, start - 20 * one_day);
  for (std::size_t r = 0; r < github.repos.size(); ++r) {
    // Ten commits per repository, oldest first: commit i lands 2i days before the start minus up
    // to 600 minutes, so from about twenty days to about two days back. The fourth-newest (i == 4)
    // is added with no author account.
    for (int i = 10; i >= 1; --i) {
      const bool by_co_author = i == 4;
      builder.add_commit(
          r,
          by_co_author ? std::nullopt
                       : std::optional<AccountIndex>(
                             github.people[static_cast<std::size_t>(rng.below(people_in_world))]),
          start - i * 2 * one_day - rng.between(0, 600) * one_minute);
    }
  }

  // The app's own repository: only releases, the newest being the app's version.
  GithubRepo& own = github.repos[5];
  // Tag v0.17.5 is published 30 days and v0.17.6 six days before the start, each created an hour
  // before publishing.
  for (const char* tag : {"v0.17.5", "v0.17.6"}) {
    GithubRelease release;
    release.id = world.ids.github_release++;
    release.tag_name = tag;
    release.name = std::string("Notewell ") + tag;
    release.body = phrases::release_notes(rng);
    // github.people.front() is whichever person the shuffle placed first.
    release.author = github.people.front();
    release.published_at = start - (tag == std::string_view("v0.17.5") ? 30 : 6) * one_day;
    release.created_at = release.published_at - one_hour;
    release.target_commitish = "main";
    own.releases.push_back(std::move(release));
  }

  for (std::size_t r = 0; r < github.repos.size(); ++r) {
    GithubRepo& repo = github.repos[r];
    if (!repo.takes_part_in_activity) continue;
    GithubRelease release;
    release.id = world.ids.github_release++;
    // Minor versions 0 to 6 here set the base that release_published later bumps by one.
    release.tag_name = "v1." + std::to_string(rng.between(0, 6)) + ".0";
    release.name = release.tag_name;
    release.body = phrases::release_notes(rng);
    release.author = github.people[static_cast<std::size_t>(rng.below(people_in_world))];
    release.published_at = start - rng.between(10, 40) * one_day;
    release.created_at = release.published_at - one_hour;
    release.target_commitish = repo.default_branch;
    repo.releases.push_back(std::move(release));

    // i % 2 == 1 makes the second and fourth of these pull requests, so each repository gets two
    // issues and two pull requests from people.
    for (int i = 0; i < 4; ++i) {
      builder.add_issue(r, github.people[static_cast<std::size_t>(rng.below(people_in_world))],
                        start - rng.between(5, 15) * one_day, i % 2 == 1);
    }
    // One pull request by the viewer in each repository, so that reviews reach them as author.
    builder.add_issue(r, github.viewer, start - rng.between(4, 8) * one_day, true);
  }

  // Two discussions of the same title; the app keeps the one the viewer is subscribed to.
  GithubRepo& twins = github.repos[0];
  // Both discussions take consecutive numbers from the repository's counter, the unsubscribed one
  // first.
  for (const char* subscription : {"UNSUBSCRIBED", "SUBSCRIBED"}) {
    GithubDiscussion discussion;
    discussion.id = world.ids.github_discussion++;
    discussion.number = twins.next_number++;
    discussion.title = "Ideas for the plugin system";
    discussion.body = phrases::discussion_body(rng);
    discussion.author = github.people[1];
    discussion.created_at = start - 9 * one_day;
    discussion.updated_at = discussion.created_at;
    discussion.viewer_subscription = subscription;
    twins.discussions.push_back(std::move(discussion));
  }
}

}  // namespace notewell::sim::detail
