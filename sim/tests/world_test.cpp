/*
 * Tests the simulated world: that `make_world` plus repeated `advance` is fully decided by the
 * seed, that a fresh world holds the accounts, repositories and projects the demo account expects,
 * and that each tick moves the clock, returns activity records and keeps thread times in step with
 * them. `fingerprint` turns everything the JSON encoders can render into one string, so two worlds
 * can be compared with a single equality. The later tests parse the records that `advance` returns
 * and check them against the issues and threads they name.
 */
#include "world/world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "github/github_json.hpp"
#include "gitlab/gitlab_json.hpp"
#include "notewell_sim/demo_account.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim {
namespace {

constexpr TimeMs world_start = 1'714'550'400'000;  // 2024-05-01T08:00:00Z

// All worlds built here share the start time and the one-minute tick, so the seed is the only
// input that differs between them.
World world_with_seed(std::uint64_t seed) { return make_world({seed, world_start, one_minute}); }

// Everything the app can read of a world, as text.
std::string fingerprint(const World& world) {
  // The base URL only shapes links inside the JSON, and it is the same for every world, so it
  // cannot make two fingerprints differ.
  const UrlLayout urls{"http://sim"};
  const github_json::Context github{world.github, urls};
  const gitlab_json::Context gitlab{world.gitlab, urls};
  // ordered_json keeps keys in insertion order, so equal worlds always dump to byte-equal text.
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const auto& thread : world.github.threads)
    all.push_back(github_json::thread(github, thread));
  for (std::size_t r = 0; r < world.github.repos.size(); ++r) {
    for (const auto& issue : world.github.repos[r].issues) {
      // Pull requests live in the same `issues` list as issues, and `is_pull` picks the encoder
      // that matches.
      all.push_back(issue.is_pull ? github_json::pull_request(github, r, issue)
                                  : github_json::issue(github, r, issue));
    }
    for (const auto& run : world.github.repos[r].workflow_runs) {
      all.push_back(github_json::workflow_run(github, r, run));
    }
  }
  for (std::size_t p = 0; p < world.gitlab.projects.size(); ++p) {
    for (const auto& event : world.gitlab.projects[p].events) {
      all.push_back(gitlab_json::event(gitlab, p, event));
    }
    for (const auto& request : world.gitlab.projects[p].merge_requests) {
      all.push_back(gitlab_json::merge_request(gitlab, p, request, {.single = true}));
    }
  }
  // One string makes a mismatch show up as a single failed comparison of the whole world.
  return all.dump();
}

TEST(World, SameSeedSameWorldOtherSeedOtherWorld) {
  World a = world_with_seed(11);
  World b = world_with_seed(11);
  World c = world_with_seed(12);
  // Five ticks each, so the comparison covers how the worlds evolve and not only their starting
  // state.
  for (int i = 0; i < 5; ++i) {
    advance(a);
    advance(b);
    advance(c);
  }
  EXPECT_EQ(fingerprint(a), fingerprint(b));
  // Seeds 11 and 12 must give different worlds; if they happened to match, this expectation would
  // fail.
  EXPECT_NE(fingerprint(a), fingerprint(c));
}

TEST(World, HasTheCastTheAppNeeds) {
  const World world = world_with_seed(3);
  const auto& accounts = world.github.accounts;
  EXPECT_EQ(accounts[world.github.viewer].login, demo::kGithubLogin);
  // A bot is counted only when both its kind and its login agree; exactly one such account is
  // expected.
  const auto bots = std::ranges::count_if(accounts, [](const GithubAccount& account) {
    return account.kind == AccountKind::bot && account.login.ends_with("[bot]");
  });
  EXPECT_EQ(bots, 1);
  EXPECT_EQ(
      std::ranges::count_if(world.github.repos, [](const auto& repo) { return repo.is_private; }),
      1);
  // More threads than one page of 50, so that paging matters.
  EXPECT_GT(world.github.threads.size(), 50u);
  // Each demo GitLab project must be found at its path and carry the id that the demo account
  // uses.
  for (const auto& project : demo::kGitlabProjects) {
    const auto found = find_project(world.gitlab, project.path);
    ASSERT_TRUE(found) << project.path;
    EXPECT_EQ(world.gitlab.projects[*found].id, project.id);
  }
  EXPECT_TRUE(find_project(world.gitlab, "platform/backend/api-gateway"));  // nested groups
  EXPECT_EQ(world.gitlab.users[world.gitlab.viewer].username, demo::kGitlabUsername);
}

// The app shows a commit's author by login and avatar; an author without an account would
// show a display name in their place.
TEST(World, EveryCommitAuthorHasAnAccount) {
  World world = world_with_seed(5);
  // Two full rounds of ticks, so commits made during activity are checked as well as the seeded
  // ones.
  for (int i = 0; i < 2 * ticks_per_round(); ++i) advance(world);
  std::size_t commits = 0;
  for (const auto& repo : world.github.repos) {
    for (const auto& commit : repo.commits) {
      ++commits;
      // ASSERT ends the test before `*commit.author` could be read from an empty optional.
      ASSERT_TRUE(commit.author) << repo.name << " " << commit.sha;
      EXPECT_FALSE(world.github.accounts[*commit.author].login.empty());
    }
  }
  // Guards against passing with almost no commits to check.
  EXPECT_GT(commits, 50u);
}

TEST(World, EveryActivityKindWithinOneRound) {
  World world = world_with_seed(21);
  std::set<ActivityKind> seen;
  for (int i = 0; i < ticks_per_round(); ++i) {
    // Collects the kind of every record returned over one round of ticks.
    for (const auto& record : advance(world)) seen.insert(record.kind);
  }
  for (const auto& info : activity_kinds) {
    EXPECT_TRUE(seen.contains(info.kind)) << info.name;
  }
  // Also bounds a round at seven ticks, so that one round is enough to see every kind.
  EXPECT_LE(ticks_per_round(), 7);
}

TEST(World, TicksMoveTheClockAndMarkTouchedThreadsUnread) {
  World world = world_with_seed(5);
  for (int tick = 1; tick <= 6; ++tick) {
    const TimeMs before = world.now;
    const auto records = advance(world);
    // After tick n the clock reads start plus n minutes; after tick 3, for example, it is
    // world_start + 3 * one_minute.
    EXPECT_EQ(world.now, world_start + tick * one_minute);
    EXPECT_EQ(world.tick_count, tick);
    for (const auto& record : records) {
      // Every record of a tick lies in the half-open span (before, now].
      EXPECT_GT(record.time, before);
      EXPECT_LE(record.time, world.now);
    }
    std::size_t touched = 0;
    for (const auto& thread : world.github.threads) {
      // A thread whose update time is later than the clock before this tick was touched by this
      // tick.
      if (thread.updated_at > before) {
        ++touched;
        EXPECT_TRUE(thread.unread);
        EXPECT_LE(thread.updated_at, world.now);
      }
    }
    // Every tick must touch at least one thread.
    EXPECT_GE(touched, 1u);
  }
}

// The app credits an activity to a thread when it lies within 30 seconds of the thread's
// update; the world keeps the thread's time equal to the activity it records.
TEST(World, ThreadTimesMatchTheirLatestActivity) {
  World world = world_with_seed(8);
  for (int tick = 0; tick < 2 * ticks_per_round(); ++tick) {
    for (const auto& record : advance(world)) {
      // Subjects are read as "owner/repo#number": for "a/b#7" the slash is at 1 and the hash at 3,
      // giving owner "a", repo "b" (length 3 - 1 - 1 = 1) and number 7.
      const auto hash = record.subject.find('#');
      // Records whose subject has no '#' name no issue or pull request and are skipped.
      if (hash == std::string::npos) continue;
      const auto slash = record.subject.find('/');
      const auto repo = find_repo(world.github, record.subject.substr(0, slash),
                                  record.subject.substr(slash + 1, hash - slash - 1));
      if (!repo) continue;
      const int number = std::stoi(record.subject.substr(hash + 1));
      const GithubIssue* issue = find_issue(world.github.repos[*repo], number);
      if (issue == nullptr) continue;
      const GithubThread* thread = nullptr;
      // If several threads match, the last one in the list is taken; only issue and pull request
      // threads count.
      for (const auto& candidate : world.github.threads) {
        if (candidate.repo == *repo && candidate.subject_key == number &&
            (candidate.type == SubjectType::issue || candidate.type == SubjectType::pull_request)) {
          thread = &candidate;
        }
      }
      ASSERT_NE(thread, nullptr) << record.subject;
      if (thread->updated_at != record.time) continue;  // a later activity in the same tick
      switch (record.kind) {
        case ActivityKind::pull_review_approved:
          // The newest review is the last one in `reviews`, and its time must equal the thread's.
          EXPECT_EQ(issue->reviews.back().state, ReviewState::approved);
          EXPECT_EQ(issue->reviews.back().submitted_at, thread->updated_at);
          break;
        case ActivityKind::issue_commented:
        case ActivityKind::pull_commented:
          EXPECT_EQ(issue->comments.back().created_at, thread->updated_at);
          break;
        case ActivityKind::pull_merged:
          EXPECT_TRUE(issue->merged);
          EXPECT_EQ(issue->closed_at, thread->updated_at);
          EXPECT_TRUE(issue->merged_by.has_value());
          break;
        case ActivityKind::issue_closed_completed:
          EXPECT_EQ(issue->state_reason, "completed");
          EXPECT_EQ(issue->closed_at, thread->updated_at);
          break;
        case ActivityKind::pull_review_requested:
          EXPECT_EQ(thread->reason, "review_requested");
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace
}  // namespace notewell::sim
