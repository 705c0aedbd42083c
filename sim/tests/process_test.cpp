/*
 * End-to-end test of the notewell-sim binary run as a child process. It spawns the binary with
 * stdout on a pipe and reads the first line to learn the port. It then checks /_sim/health and
 * leaves two /user requests waiting behind a long delay. Finally it sends SIGTERM and requires a
 * normal exit with status 0 within about 3 s. read_line bounds every wait on the pipe, so a hung
 * child fails the test instead of blocking it.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "notewell_sim/demo_account.hpp"
#include "raw_http.hpp"

// Declared here for posix_spawn, so the child inherits the test's environment.
extern char** environ;

namespace notewell::sim {
namespace {

// Reads one line from `fd`, giving up after `timeout_ms`.
std::string read_line(int fd, int timeout_ms) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd poller{fd, POLLIN, 0};
    // Polls in 100 ms slices so the deadline is rechecked while nothing arrives; on timeout, EOF
    // or a read error the partial line read so far is returned.
    if (poll(&poller, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return line;
}

// The binary as the app's demo command starts it: a free port, the ready line, and a clean
// stop on SIGTERM, even with requests parked by a long delay.
TEST(SimProcess, ReadyLineThenServesThenStopsOnSigterm) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  // The child drops its read end and the parent closes the write end below, so only the child
  // holds the pipe's writer.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string binary = NOTEWELL_SIM_BINARY;
  std::string port = "--port", zero = "0", tick = "--tick-seconds", quiet = "--quiet",
              faults = "--faults", delay = "delay=60000:1@/user";
  char* argv[] = {binary.data(), port.data(),   zero.data(),  tick.data(), zero.data(),
                  quiet.data(),  faults.data(), delay.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);

  const std::string line = read_line(pipe_fds[0], 20000);
  close(pipe_fds[0]);
  const std::string prefix = std::string(demo::kReadyLinePrefix) + "http://127.0.0.1:";
  EXPECT_TRUE(line.starts_with(prefix)) << line;
  std::vector<std::unique_ptr<testing::RawConnection>> parked;
  if (line.starts_with(prefix)) {
    // std::stoi reads the digits after the prefix and stops at the first non-digit.
    const int server_port = std::stoi(line.substr(prefix.size()));
    httplib::Client client("127.0.0.1", server_port);
    client.set_read_timeout(10, 0);
    const auto health = client.Get("/_sim/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    for (int i = 0; i < 2; ++i) {
      parked.push_back(std::make_unique<testing::RawConnection>(server_port));
      // No Authorization header and no body; the connections stay open in parked until the test
      // ends, so they are still waiting when SIGTERM arrives.
      EXPECT_TRUE(parked.back()->send_text("GET /user HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
    const auto requests_seen = [&client] {
      const auto stats = client.Get("/_sim/stats");
      // A failed stats request counts as 0, so the loop keeps waiting instead of stopping early.
      return stats ? nlohmann::json::parse(stats->body, nullptr, false).value("total", 0) : 0;
    };
    // Well before the delay lets them go, however loaded the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (requests_seen() < 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The total must equal just the two parked requests; the health and stats reads are not
    // expected in it.
    EXPECT_EQ(requests_seen(), 2);
  }

  kill(pid, SIGTERM);
  int status = 0;
  pid_t done = 0;
  // Well inside the keep-alive timeout (5 s) that a released request could hold it up by.
  for (int i = 0; i < 60 && done == 0; ++i) {
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (done == 0) {
    // Killed and reaped, so a stuck child neither outlives the test nor stays a zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "notewell-sim did not stop within 3 s of SIGTERM";
  }
  // Death by a signal fails here; the shutdown must end in exit status 0.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace notewell::sim
