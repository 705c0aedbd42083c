#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "sim_server_fixture.hpp"

namespace notewell::sim::testing {
namespace {

using ParallelRequests = SimServerTest;

// Readers are answered side by side while ticks change the world: the anonymous budget (60)
// still grants exactly 60 requests, and every request is counted once.
TEST_F(ParallelRequests, BudgetsAndStatsStayExact) {
  constexpr int clients = 12;
  constexpr int requests_each = 10;
  constexpr int ticks = 6;
  std::mutex statuses_mutex;
  std::map<int, int> statuses;
  std::vector<std::thread> threads;
  std::atomic<bool> go = false;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, port = server_->port()] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(10, 0);
      while (!go) std::this_thread::yield();
      for (int i = 0; i < requests_each; ++i) {
        const auto result = client.Get("/repos/acme-labs/rocket-engine");
        const std::lock_guard lock(statuses_mutex);
        ++statuses[result ? result->status : -1];
      }
    });
  }
  threads.emplace_back([&, port = server_->port()] {
    httplib::Client client("127.0.0.1", port);
    while (!go) std::this_thread::yield();
    for (int i = 0; i < ticks; ++i) client.Post("/_sim/tick");
  });
  go = true;
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(statuses, (std::map<int, int>{{200, 60}, {403, clients * requests_each - 60}}));
  const auto stats = json_of(send("GET", "/_sim/stats"));
  EXPECT_EQ(stats["total"], clients * requests_each);
  EXPECT_EQ(stats["routes"]["GET /repos/{owner}/{repo}"]["by_status"]["200"], 60);
  EXPECT_EQ(json_of(send("GET", "/_sim/state"))["tick"], ticks);
}

// A 304 is charged while it is being answered and given back after: the budget, and what
// /rate_limit reports, are as if it had never been asked.
TEST_F(ParallelRequests, NotModifiedSpendsNothing) {
  const auto first = github_get("/notifications");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->get_header_value("X-RateLimit-Remaining"), "4999");
  const httplib::Headers conditional = {
      {"Authorization", "Bearer " + std::string(demo::kGithubToken)},
      {"If-Modified-Since", first->get_header_value("Last-Modified")}};
  for (int i = 0; i < 3; ++i) {
    const auto again = send("GET", "/notifications", conditional);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_EQ(again->get_header_value("X-RateLimit-Remaining"), "4999");
  }
  const auto limits = json_of(github_get("/rate_limit"));
  EXPECT_EQ(limits["resources"]["core"]["used"], 1);
  EXPECT_EQ(github_get("/user")->get_header_value("X-RateLimit-Remaining"), "4997");
}

}  // namespace
}  // namespace notewell::sim::testing
