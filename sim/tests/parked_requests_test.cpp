#include <algorithm>
#include <atomic>
#include <vector>

#include "control/faults.hpp"
#include "raw_http.hpp"
#include "sim_server_fixture.hpp"

namespace notewell::sim::testing {
namespace {

using namespace std::chrono_literals;

const std::string delayed_path = "/notifications";
// The longest delay there is: a test must be done long before a parked request is let go, and
// a loaded machine with sanitizers takes tens of seconds to park dozens of them.
constexpr std::chrono::seconds parked_for{60};
// What an answer that must not wait for the parked ones may take on such a machine.
constexpr std::chrono::seconds answer_within{20};

class ParkedRequests : public SimServerTest {
 protected:
  void configure(SimConfig& config) override {
    config.faults = parse_fault_plan("delay=" + std::to_string(parked_for.count() * 1000) + ":1@" +
                                     delayed_path)
                        .value();
  }
  std::uint64_t requests_seen() {
    return simulator_->with_state([](SimState& state) { return state.stats.total(); });
  }
  std::string delayed_request() const {
    return "GET " + delayed_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
           std::string(demo::kGithubToken) + "\r\n\r\n";
  }
};

// Requests parked by a delay, each on its own client thread. Leaving the scope stops the
// server, which lets them all go, and joins the threads.
class ParkedClients {
 public:
  ParkedClients(SimServer& server, std::size_t count, const std::string& path) : server_(server) {
    for (std::size_t i = 0; i < count; ++i) {
      threads_.emplace_back([this, path, port = server.port()] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(parked_for + answer_within);
        client.Get(path, {{"Authorization", "Bearer " + std::string(demo::kGithubToken)}});
        ++answered_;
      });
    }
  }
  ~ParkedClients() {
    server_.stop();
    for (std::thread& thread : threads_) thread.join();
  }
  int answered() const { return answered_; }

 private:
  SimServer& server_;
  std::vector<std::thread> threads_;
  std::atomic<int> answered_ = 0;
};

TEST_F(ParkedRequests, ControlAndUndelayedRequestsAnswerWhileManyAreParked) {
  // More than the library's own pool would ever have had workers.
  const std::size_t count = std::max(64u, std::thread::hardware_concurrency() + 1);
  ParkedClients parked(*server_, count, delayed_path);
  EXPECT_TRUE(wait_until([&] { return requests_seen() == count; }, parked_for / 2))
      << "only " << requests_seen() << " of " << count << " delayed requests reached a worker";

  client_->set_read_timeout(answer_within);
  const auto health = send("GET", "/_sim/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  const auto user = github_get("/user");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->status, 200);
  EXPECT_EQ(parked.answered(), 0);
}

TEST_F(ParkedRequests, ClientThatLeavesFreesItsWorker) {
  RawConnection connection(server_->port());
  ASSERT_TRUE(connection.send_text(delayed_request()));
  ASSERT_TRUE(wait_until([&] { return server_->parked_requests() == 1; }));
  connection.close();
  EXPECT_TRUE(wait_until([&] { return server_->parked_requests() == 0; }, answer_within));
}

class FullParking : public ParkedRequests {
 protected:
  ServerLimits limits() const override { return {.max_workers = 4, .max_parked = 2}; }
};

// The workers parked requests may not take stay free even when more delayed requests come.
TEST_F(FullParking, DelayedRequestsBeyondTheLimitAreAnsweredAtOnce) {
  ParkedClients parked(*server_, 2, delayed_path);
  ASSERT_TRUE(wait_until([&] { return server_->parked_requests() == 2; }, answer_within));
  client_->set_read_timeout(answer_within);
  for (const std::string& path : {delayed_path, std::string("/_sim/health"), delayed_path}) {
    const auto result = github_get(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
  }
  EXPECT_EQ(parked.answered(), 0);
}

class AddedDelay : public SimServerTest {
 protected:
  void configure(SimConfig& config) override {
    config.latency_ms = 60'000;
    config.faults = parse_fault_plan("delay=60000:1,delay=60000:1@/user").value();
  }
};

TEST_F(AddedDelay, LatencyAndDelayFaultsAddUpToAtMostAMinute) {
  const auto delivery = simulator_->handle(SimRequest::make(
      "GET", "/user", {{"Authorization", "Bearer " + std::string(demo::kGithubToken)}}));
  EXPECT_EQ(delivery.response.status, 200);
  EXPECT_EQ(delivery.delay_ms, max_added_delay_ms);
  EXPECT_EQ(max_added_delay_ms, 60'000);
}

class FixedLatency : public SimServerTest {
 protected:
  void configure(SimConfig& config) override { config.latency_ms = 50; }
};

// A browser's CORS preflight crosses the network too; the control routes stay immediate.
TEST_F(FixedLatency, PreflightsOfProviderRoutesWaitTheLatency) {
  const auto preflight = [this](const char* path) {
    return simulator_->handle(SimRequest::make(
        "OPTIONS", path, {{"Origin", "http://ui.test"}, {"Access-Control-Request-Method", "GET"}}));
  };
  for (const char* path : {"/notifications", "/api/v4/projects/1/events"}) {
    const auto delivery = preflight(path);
    EXPECT_EQ(delivery.response.status, 204) << path;
    EXPECT_EQ(delivery.delay_ms, 50) << path;
  }
  EXPECT_EQ(preflight("/_sim/stats").delay_ms, 0);
}

// A POST, PUT or PATCH without Content-Length has no body; the client keeps its connection
// open and waits for the answer.
using BodylessRequests = SimServerTest;

TEST_F(BodylessRequests, AreAnsweredAtOnce) {
  const auto threads = json_of(github_get("/notifications?all=true"));
  ASSERT_TRUE(threads.is_array() && !threads.empty());
  const std::string thread_path = "/notifications/threads/" + threads[0]["id"].get<std::string>();
  const std::string auth = "Authorization: Bearer " + std::string(demo::kGithubToken) + "\r\n";
  const struct {
    std::string request_line;
    int status;
  } cases[] = {
      {"POST /_sim/tick", 200},
      {"PATCH " + thread_path, 205},
      {"PUT /notifications", 205},
      {"DELETE " + thread_path, 204},
  };
  for (const auto& [request_line, status] : cases) {
    RawConnection connection(server_->port());
    ASSERT_TRUE(
        connection.send_text(request_line + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "\r\n"));
    EXPECT_EQ(connection.read_status(2s), status) << request_line;
  }
}

}  // namespace
}  // namespace notewell::sim::testing
