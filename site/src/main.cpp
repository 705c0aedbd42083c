/*
 * Starts the sign-in site: reads the configuration from arguments and environment, answers help
 * and version, blocks SIGINT and SIGTERM, binds the server, fills a SiteContext and runs the
 * server until a signal arrives. A separate thread waits for those signals with a timed sigwait
 * and calls `server.stop()`; the main thread sets `finished` after `run` returns so that thread
 * can exit and be joined.
 */
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "crypto.hpp"
#include "site_config.hpp"
#include "site_server.hpp"
#include "ui_documents.hpp"

namespace {

using namespace notewell::site;

TimeMs wall_clock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  // Skips argv[0], the program's own name.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  ConfigResult parsed =
      parse_site_config(arguments, [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      });
  if (!parsed.config) {
    std::cerr << "notewell-site: " << parsed.error << "\n\n" << site_usage_text();
    // Exit status 2 for a bad configuration, 1 for failures after parsing.
    return 2;
  }
  SiteConfig& config = *parsed.config;
  if (config.help) {
    std::cout << site_usage_text();
    return 0;
  }
  if (config.version) {
    std::cout << "notewell-site " << NOTEWELL_SITE_VERSION << "\n";
    return 0;
  }

  // Signals are taken by one thread with sigwait, so that stopping is an ordinary call.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Blocked before any thread is started, so every later thread inherits the mask and the signals
  // stay pending for `sigtimedwait`.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::mutex log_mutex;
  SiteServer::AccessLog access_log = nullptr;
  if (!config.quiet) {
    access_log = [&log_mutex](std::string_view line) {
      // The lock keeps log lines whole if the server writes them from more than one thread.
      std::lock_guard lock(log_mutex);
      std::cerr << line << std::endl;
    };
  }
  SiteServer server(access_log);
  std::string error;
  if (!server.bind(config.host, config.port, error)) {
    std::cerr << "notewell-site: " << error << "\n";
    return 1;
  }

  SiteContext context;
  // Without a configured public URL, the address the server actually bound is used.
  context.public_url = config.public_url.value_or(*parse_base_url(server.base_url()));
  context.clock = wall_clock_ms;
  context.cookie_key = config.cookie_key;
  if (context.cookie_key.empty()) {
    // Only plain http gets here (see parse_site_config): a development site, one instance.
    std::cerr << "notewell-site: NOTEWELL_COOKIE_KEY is not set; using a key of this process "
                 "(fine for local development only)\n";
    // A key drawn at start-up means cookies sealed before a restart no longer open.
    context.cookie_key = random_bytes(32);
  }
  for (const Provider provider : {Provider::kGithub, Provider::kGitlab}) {
    if (!config.client(provider).configured()) {
      std::cerr << "notewell-site: no " << provider_name(provider)
                << " client id; its sign-in is switched off\n";
    }
  }
  if (!config.ui_dir.empty()) {
    auto documents = UiDocuments::load(config.ui_dir, config, error);
    if (!documents) {
      std::cerr << "notewell-site: " << error << "\n";
      return 1;
    }
    context.ui = std::make_shared<const UiDocuments>(std::move(*documents));
  }
  // Moved in last, since the steps above still read `config`.
  context.config = std::move(config);

  std::atomic<bool> finished = false;
  std::thread signal_thread([&] {
    // A 200 ms timeout lets the thread see `finished` even when no signal ever comes.
    const timespec poll{0, 200'000'000};
    while (!finished) {
      // A positive result is the signal taken; the thread stops the server and ends.
      if (sigtimedwait(&stop_signals, nullptr, &poll) > 0) {
        server.stop();
        return;
      }
    }
  });

  std::cout << "notewell-site listening on " << server.base_url() << std::endl;
  const bool served = server.run(std::move(context));
  // Tells the signal thread to leave its loop, at most one timeout later, before it is joined.
  finished = true;
  signal_thread.join();
  if (!served) {
    std::cerr << "notewell-site: the server stopped with an error\n";
    return 1;
  }
  return 0;
}
