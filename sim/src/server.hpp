#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "core/result.hpp"
#include "delay_gate.hpp"
#include "http/message.hpp"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace notewell::sim {

// Whether `host` is a loopback address the simulator may bind: "127.0.0.1" or "::1" only.
bool is_loopback_host(std::string_view host);

class HttpServer;

// How many connections are served at once, and how many of them may wait out a delay.
// Parked requests never take the last max_workers - max_parked workers, so control requests
// and undelayed requests always find one.
struct ServerLimits {
  std::size_t max_workers = 256;
  std::size_t max_parked = 192;
};

// The socket side: binds a loopback address, turns each HTTP request into a SimRequest for
// the handler, waits out the delivery's delay (cut short by stop or by the client leaving)
// and sends or drops.
class SimServer {
 public:
  using Handler = std::function<Delivery(const SimRequest&)>;

  // access_log: one line per request, or nullptr for none.
  explicit SimServer(std::ostream* access_log = nullptr, ServerLimits limits = {});
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Binds host:port (port 0 picks a free one); false with a message when that fails.
  Status bind(const std::string& host, int port);
  int port() const { return port_; }
  std::string base_url() const;
  void set_handler(Handler handler);

  // Serves until stop(); returns false when the server could not run.
  bool run();
  // From any thread; also ends pending delays.
  void stop();
  bool is_running() const;
  // Requests waiting out their delay right now.
  std::size_t parked_requests() const { return delay_gate_.parked(); }

 private:
  void respond(const httplib::Request& request, std::string body, httplib::Response& response);

  std::unique_ptr<HttpServer> server_;
  std::ostream* access_log_;
  std::mutex log_mutex_;
  Handler handler_;
  std::string host_;
  int port_ = 0;
  DelayGate delay_gate_;
  std::mutex stop_mutex_;
  bool stopping_ = false;
  enum class RunState { idle, starting, finished } run_state_ = RunState::idle;
};

// A query string with the values of credential-like keys replaced, for logs.
std::string redact_target(std::string_view target);

}  // namespace notewell::sim
