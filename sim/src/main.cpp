/*
 * Runs the simulator process. It parses the command line, blocks the stop signals, binds the
 * server, configures the simulator and serves until stopped. Alongside the serving call, one
 * thread waits for SIGINT or SIGTERM and calls stop, and another ticks the world on a timer. Both
 * threads are created after the mask is set, so they inherit it and the signals arrive only
 * through sigtimedwait.
 */
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "cli_options.hpp"
#include "notewell_sim/demo_account.hpp"
#include "server.hpp"
#include "simulator.hpp"

namespace {

using namespace notewell::sim;

TimeMs wall_clock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Ticks the world every `seconds` until stopped.
class TickTimer {
 public:
  TickTimer(Simulator& simulator, int seconds) : simulator_(simulator), seconds_(seconds) {
    // With zero or fewer seconds no thread starts, and the world is never ticked on its own.
    if (seconds_ > 0) thread_ = std::thread([this] { loop(); });
  }
  ~TickTimer() {
    {
      std::lock_guard lock(mutex_);
      // stopping_ is set under the lock so the wait predicate sees it. The notify ends the current
      // wait at once rather than after a full period.
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void loop() {
    std::unique_lock lock(mutex_);
    // wait_for returns false only on a timeout with stopping_ unset, so the first tick comes one
    // period after start. The lock is released during tick so the destructor can set stopping_
    // meanwhile.
    while (!wake_.wait_for(lock, std::chrono::seconds(seconds_), [this] { return stopping_; })) {
      lock.unlock();
      simulator_.tick();
      lock.lock();
    }
  }
  Simulator& simulator_;
  int seconds_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const notewell::Result<CliOptions> parsed = parse_cli(arguments);
  if (!parsed) {
    std::cerr << "notewell-sim: " << parsed.error().message << "\n\n" << usage_text();
    // Exit code 2 is for bad arguments; 1 is for a failed bind or a failed run.
    return 2;
  }
  const CliOptions& options = parsed.value();
  if (options.help) {
    std::cout << usage_text();
    return 0;
  }
  if (options.version) {
    std::cout << "notewell-sim " << NOTEWELL_SIM_VERSION << "\n";
    return 0;
  }

  // Signals are taken by one thread with sigwait, so that stopping is an ordinary call.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  SimServer server(options.quiet ? nullptr : &std::cerr);
  if (const notewell::Status bound = server.bind(options.host, options.port); !bound) {
    std::cerr << "notewell-sim: " << bound.error().message << "\n";
    return 1;
  }

  SimConfig config;
  config.seed = options.seed;
  const TimeMs now = wall_clock_ms();
  // Rounds the start down to a multiple of one_minute.
  config.start = now - now % one_minute;
  // When timed ticking is off, the step is still 60 seconds.
  config.tick_step = (options.tick_seconds > 0 ? options.tick_seconds : 60) * one_second;
  // A public URL replaces the bound address in the URLs the simulator writes.
  config.base_url = options.public_url.empty() ? server.base_url() : options.public_url;
  config.clock = wall_clock_ms;
  config.github_token = options.github_token;
  config.github_pat = options.github_pat;
  config.gitlab_token = options.gitlab_token;
  config.gitlab_refresh_token = options.gitlab_refresh_token;
  config.gitlab_pat = options.gitlab_pat;
  config.private_repo_needs_pat = options.private_repo_needs_pat;
  config.oauth_client_id = options.oauth_client_id;
  config.oauth_client_secret = options.oauth_client_secret;
  config.ui_url = options.ui_url;
  config.latency_ms = options.latency_ms;
  config.faults = options.faults;
  Simulator simulator(std::move(config));
  server.set_handler([&simulator](const SimRequest& request) { return simulator.handle(request); });

  std::atomic<bool> finished = false;
  std::thread signal_thread([&] {
    // The 200 ms timeout lets the thread notice finished after the server ends without a signal.
    const timespec poll{0, 200'000'000};
    while (!finished) {
      if (sigtimedwait(&stop_signals, nullptr, &poll) > 0) {
        server.stop();
        return;
      }
    }
  });

  // endl flushes the stream, so a process reading stdout gets the address as soon as the server is
  // bound.
  std::cout << notewell::sim::demo::kReadyLinePrefix << server.base_url() << std::endl;
  bool served = false;
  {
    // This scope ends when run returns, so the tick thread is joined before the signal thread is
    // released.
    TickTimer timer(simulator, options.tick_seconds);
    served = server.run();
  }
  finished = true;
  signal_thread.join();
  if (!served) {
    std::cerr << "notewell-sim: the server stopped with an error\n";
    return 1;
  }
  return 0;
}
