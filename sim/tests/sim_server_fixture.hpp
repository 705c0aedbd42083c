/*
 * Shared gtest fixture that runs a real SimServer and Simulator on a loopback port. SetUp builds a
 * fixed-seed configuration and lets a subclass adjust it through configure and limits. It then
 * binds to a free port, builds the simulator with that base URL and runs the server loop on
 * thread_. Tests reach it through client_, via send and the github and gitlab helpers, or directly
 * through simulator_. The simulator's clock reads clock_, so a test moves time by storing into it.
 * TearDown drops the client, stops the server and joins the thread.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "notewell_sim/demo_account.hpp"
#include "server.hpp"
#include "simulator.hpp"

namespace notewell::sim::testing {

// 2024-05-01T08:00:00Z: tests never depend on the real clock.
inline constexpr TimeMs test_start = 1'714'550'400'000;

// Starts the simulator on a loopback port on its own thread, waits until it serves, and
// stops and joins it afterwards. The clock is a plain value the test moves.
class SimServerTest : public ::testing::Test {
 protected:
  // Override to change the configuration before the server starts.
  virtual void configure(SimConfig& config) { (void)config; }
  // Read once in SetUp; a subclass overrides it to cap workers or parked requests.
  virtual ServerLimits limits() const { return {}; }

  void SetUp() override {
    clock_ = test_start + 30 * one_second;
    SimConfig config;
    config.seed = 7;
    config.start = test_start;
    config.tick_step = one_minute;
    // Called from server threads, hence the atomic load; a test advances time by storing into
    // clock_.
    config.clock = [this] { return clock_.load(); };
    config.github_token = demo::kGithubToken;
    config.github_pat = demo::kGithubPat;
    config.gitlab_token = demo::kGitlabAccessToken;
    config.gitlab_refresh_token = demo::kGitlabRefreshToken;
    config.gitlab_pat = demo::kGitlabPat;
    // Runs after every default above, so a subclass's changes win.
    configure(config);

    server_ = std::make_unique<SimServer>(nullptr, limits());
    // Port 0 picks a free port; the simulator is built only after this because its base_url must
    // carry the bound port.
    const Status bound = server_->bind("127.0.0.1", 0);
    ASSERT_TRUE(bound) << bound.error().message;
    config.base_url = server_->base_url();
    simulator_ = std::make_unique<Simulator>(std::move(config));
    // Captures this, so simulator_ must outlive run(); TearDown joins the server thread before the
    // members are destroyed.
    server_->set_handler([this](const SimRequest& request) { return simulator_->handle(request); });
    thread_ = std::thread([this] { server_->run(); });
    // Waits up to about 2 s (1000 × 2 ms) for run() to report running before any request is sent.
    for (int i = 0; i < 1000 && !server_->is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(server_->is_running());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    client_->set_read_timeout(10, 0);
    client_->set_connection_timeout(5, 0);
  }

  void TearDown() override {
    // The client goes first; stop() then makes run() return, so the join below can finish.
    client_.reset();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  httplib::Result send(const std::string& method, const std::string& path,
                       httplib::Headers headers = {}, std::string body = {}) {
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = std::move(headers);
    request.body = std::move(body);
    return client_->send(request);
  }
  httplib::Result github(const std::string& method, const std::string& path,
                         std::string body = {}) {
    return send(method, path, {{"Authorization", "Bearer " + std::string(demo::kGithubToken)}},
                std::move(body));
  }
  httplib::Result github_get(const std::string& path) { return github("GET", path); }
  httplib::Result gitlab_get(const std::string& path) {
    return send("GET", path,
                {{"Authorization", "Bearer " + std::string(demo::kGitlabAccessToken)}});
  }
  // An absolute URL from a response, as a path on this server.
  std::string path_of(const std::string& url) const {
    const std::string base = server_->base_url();
    EXPECT_TRUE(url.starts_with(base)) << url;
    // Strips the server's base URL; a url from elsewhere is recorded as a non-fatal failure.
    return url.substr(base.size());
  }
  std::string base() const { return server_->base_url(); }

  // Polls `condition` until it holds or `timeout` passes; whether it held.
  template <typename Condition>
  static bool wait_until(Condition condition,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tried once before the deadline is checked, so even a zero timeout gives it
    // one try; after that it is polled every 5 ms.
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  static nlohmann::json json_of(const httplib::Result& result) {
    if (!result) return nullptr;
    // A failed request gives JSON null. A body that is not JSON gives a discarded value instead of
    // throwing, so comparisons against it simply fail.
    return nlohmann::json::parse(result->body, nullptr, false);
  }

  std::atomic<TimeMs> clock_{test_start};
  std::unique_ptr<SimServer> server_;
  std::unique_ptr<Simulator> simulator_;
  std::unique_ptr<httplib::Client> client_;
  std::thread thread_;
};

}  // namespace notewell::sim::testing
