/*
 * Starts a helper program and waits, up to a deadline, for a line on its standard output that
 * marks it ready, then returns the rest of that line. The child is tied to this process by a
 * parent-death signal set between fork and exec, and a child watch reaps it when it exits. After
 * the ready line, its output keeps being read and discarded from the main loop, so its writes do
 * not stall on a full pipe. The file also reads this executable's path from /proc.
 */
#include <glib-unix.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "gtk_app_impl.hpp"

namespace notewell {

std::filesystem::path executable_path() {
  gtk::CharPtr program(g_file_read_link("/proc/self/exe", nullptr));
  return program ? std::filesystem::path(program.get()) : std::filesystem::path();
}

namespace {

void end_with_parent(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

gboolean drain(gint fd, GIOCondition condition, gpointer) {
  char buffer[4096];
  // Reads are discarded. On end of file, an error, or a hang-up without data, the descriptor is
  // closed and the watch removed.
  if ((condition & G_IO_IN) != 0 && read(fd, buffer, sizeof buffer) > 0) return G_SOURCE_CONTINUE;
  close(fd);
  return G_SOURCE_REMOVE;
}

}  // namespace

Result<std::string> start_helper_until_ready(const std::vector<std::string>& argv,
                                             std::string_view ready_prefix, int timeout_ms) {
  std::vector<char*> raw;
  for (const auto& argument : argv) raw.push_back(const_cast<char*>(argument.c_str()));
  raw.push_back(nullptr);
  int output = -1;
  GPid child = 0;
  gtk::ErrorSlot error;
  // Forked directly (no intermediate process), so that the helper's parent is this process
  // and the parent-death signal fires when the shell ends, not when a spawn helper does.
  if (!g_spawn_async_with_pipes(nullptr, raw.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                end_with_parent, nullptr, &child, nullptr, &output, nullptr,
                                error.out())) {
    auto failure = error.take();
    return Error{"cannot start " + argv.front() + ": " + failure->message};
  }
  g_child_watch_add(
      child, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
  // The poll timeout is recomputed each turn from one fixed deadline, so interruptions and partial
  // lines never extend the total wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string pending;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd wait_for{output, POLLIN, 0};
    if (left <= 0) break;
    const int ready = poll(&wait_for, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[1024];
    const ssize_t got = read(output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    // Handles every complete line in the buffer; a trailing partial line stays in pending for the
    // next read, and lines without the prefix are dropped.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
         pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line.starts_with(ready_prefix)) {
        g_unix_fd_add(output, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), drain,
                      nullptr);
        return line.substr(ready_prefix.size());
      }
    }
  }
  close(output);
  return Error{argv.front() + " did not report that it is ready"};
}

}  // namespace notewell
