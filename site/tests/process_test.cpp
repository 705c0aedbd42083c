/*
 * Starts the site binary as a child process and drives it from outside. The child's stdout is
 * piped back so the test can read the ready line. The test then talks HTTP to the announced port,
 * sends SIGTERM, and reaps the child to check its exit status.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace {

// Reads one byte at a time up to a newline, so nothing past the line is consumed. It polls in 100
// ms slices so the deadline is checked again, and on timeout or end of file it returns what it
// has, without the newline.
std::string read_line(int fd, int timeout_ms) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd poller{fd, POLLIN, 0};
    if (poll(&poller, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return line;
}

// As scripts and a service manager run it: a free port, the ready line, the public address
// defaulting to the listening one, and a clean exit on SIGTERM.
TEST(SiteProcess, ReadyLineThenServesThenStopsOnSigterm) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string binary = NOTEWELL_SITE_BINARY;
  // Port 0 lets the system pick a free port, and the ready line then reports it.
  std::string port = "--port", zero = "0", quiet = "--quiet";
  char* argv[] = {binary.data(), port.data(), zero.data(), quiet.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end, so the pipe reports end of file if the child exits, instead of
  // read_line waiting out the whole timeout.
  close(pipe_fds[1]);

  const std::string line = read_line(pipe_fds[0], 20000);
  close(pipe_fds[0]);
  const std::string prefix = "notewell-site listening on http://127.0.0.1:";
  EXPECT_TRUE(line.starts_with(prefix)) << line;
  // If the ready line is wrong, the HTTP checks are skipped, but the child is still signalled and
  // reaped below.
  if (line.starts_with(prefix)) {
    const std::string base = line.substr(std::string("notewell-site listening on ").size());
    httplib::Client client("127.0.0.1", std::stoi(line.substr(prefix.size())));
    client.set_read_timeout(10, 0);
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto config = client.Get("/config.js");
    ASSERT_TRUE(config);
    EXPECT_NE(config->body.find("\"PUBLIC_SITE_URL\": \"" + base + "\""), std::string::npos)
        << config->body;
  }
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
