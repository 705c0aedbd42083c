#include "server.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "connection_socket.hpp"
#include "worker_pool.hpp"

namespace notewell::sim {
namespace {

constexpr std::size_t max_body_bytes = 1 << 20;
// Workers kept when idle; the ones started for a burst end after a while without work.
constexpr std::size_t kept_workers = 8;
constexpr std::chrono::milliseconds idle_worker_timeout{10'000};
constexpr std::size_t requests_per_connection = 1000;

bool may_carry_body(std::string_view method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

bool secret_key(std::string_view key) {
  for (const std::string_view marker :
       {"token", "code", "secret", "state", "password", "verifier", "pat"}) {
    if (key.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

// The library listens with a backlog of 5: a burst of clients, such as many parked requests
// and the ones behind them, would see connections dropped and retried a second later.
class HttpServer : public httplib::Server {
 public:
  void widen_backlog() {
    const socket_t listening = svr_sock_;
    if (listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);
  }
};

bool is_loopback_host(std::string_view host) { return host == "127.0.0.1" || host == "::1"; }

std::string redact_target(std::string_view target) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return std::string(target);
  std::string out(target.substr(0, question + 1));
  std::string_view query = target.substr(question + 1);
  bool first = true;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    if (!first) out.push_back('&');
    first = false;
    out += key;
    if (equals != std::string_view::npos) {
      out.push_back('=');
      out += secret_key(key) ? std::string_view("REDACTED") : pair.substr(equals + 1);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return out;
}

SimServer::SimServer(std::ostream* access_log, ServerLimits limits)
    : server_(std::make_unique<HttpServer>()),
      access_log_(access_log),
      delay_gate_(std::min(limits.max_parked, std::max<std::size_t>(limits.max_workers, 1) - 1)) {
  server_->new_task_queue = [max_workers = limits.max_workers] {
    return new WorkerPool(max_workers, kept_workers, idle_worker_timeout);
  };
  server_->set_payload_max_length(max_body_bytes);
  // Headers and body go out in separate writes: with Nagle's algorithm a small body waits for
  // the client's delayed ACK, some 40 ms per answer on a reused connection.
  server_->set_tcp_nodelay(true);
  // The library closes a connection after 5 requests; browsers and proxies keep one for more.
  server_->set_keep_alive_max_count(requests_per_connection);
  const auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
    respond(request, request.body, response);
  };
  // A request without Content-Length or Transfer-Encoding has no body, but the library reads
  // a POST, PUT or PATCH until the client closes or its read timeout passes: answer first.
  server_->set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        if (!may_carry_body(request.method) || request.has_header("Content-Length") ||
            request.has_header("Transfer-Encoding")) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        respond(request, {}, response);
        return httplib::Server::HandlerResponse::Handled;
      });
  server_->Get(".*", dispatch);
  server_->Post(".*", dispatch);
  server_->Put(".*", dispatch);
  server_->Patch(".*", dispatch);
  server_->Delete(".*", dispatch);
  server_->Options(".*", dispatch);
  server_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("{\"message\":\"Simulator error\"}", "application/json");
      });
  if (access_log_ != nullptr) {
    server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
      std::lock_guard lock(log_mutex_);
      *access_log_ << request.method << ' ' << redact_target(request.target) << ' '
                   << response.status << '\n'
                   << std::flush;
    });
  }
}

SimServer::~SimServer() { stop(); }

void SimServer::respond(const httplib::Request& request, std::string body,
                        httplib::Response& response) {
  HeaderList headers;
  for (const auto& [name, value] : request.headers) headers.emplace_back(name, value);
  const SimRequest sim =
      SimRequest::make(request.method, request.target, std::move(headers), std::move(body));
  Delivery delivery = handler_ ? handler_(sim) : Delivery{};
  const long delay_ms = std::clamp(delivery.delay_ms, 0L, max_added_delay_ms);
  if (delay_ms > 0) {
    const int client = find_connection_socket(
        {request.local_addr, request.local_port, request.remote_addr, request.remote_port});
    if (delay_gate_.wait(std::chrono::milliseconds(delay_ms), client) ==
        DelayGate::Outcome::client_gone) {
      delivery.drop_connection = true;
    }
  }
  if (delivery.drop_connection) {
    // Announcing a body and then failing to produce it makes the library close the socket
    // mid-response, which clients see as a broken connection.
    response.set_content_provider(
        64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    return;
  }
  SimResponse& out = delivery.response;
  response.status = out.status;
  std::string content_type;
  for (const auto& [name, value] : out.headers) {
    if (header_name_equals(name, "Content-Type")) {
      content_type = value;
    } else {
      response.set_header(name, value);
    }
  }
  if (!out.body.empty() || !content_type.empty()) {
    response.set_content(std::move(out.body), content_type.empty() ? "text/plain" : content_type);
  }
}

Status SimServer::bind(const std::string& host, int port) {
  if (!is_loopback_host(host)) {
    return Error{"refusing to listen on " + host + ": only 127.0.0.1 and ::1 are allowed"};
  }
  if (port < 0 || port > 65535) return Error{"port must be 0..65535"};
  host_ = host;
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
    if (port_ <= 0) return Error{"could not bind a free port on " + host};
  } else if (!server_->bind_to_port(host, port)) {
    return Error{"could not bind " + host + ":" + std::to_string(port)};
  } else {
    port_ = port;
  }
  server_->widen_backlog();
  return ok_status();
}

std::string SimServer::base_url() const {
  const std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
  return "http://" + host + ":" + std::to_string(port_);
}

void SimServer::set_handler(Handler handler) { handler_ = std::move(handler); }

bool SimServer::run() {
  {
    std::lock_guard lock(stop_mutex_);
    if (stopping_) return true;
    run_state_ = RunState::starting;
  }
  const bool served = server_->listen_after_bind();
  std::lock_guard lock(stop_mutex_);
  run_state_ = RunState::finished;
  return served;
}

void SimServer::stop() {
  bool wait_for_start = false;
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
    wait_for_start = run_state_ == RunState::starting;
  }
  // run() may be between its check and the library's loop; the library only stops a server
  // that is running, so give it a moment to get there.
  for (int i = 0; wait_for_start && !server_->is_running() && i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  server_->stop();
  // Only now: a parked request let go before the listener closed would keep its connection
  // open for another request, holding up the end by the keep-alive timeout.
  delay_gate_.open();
}

bool SimServer::is_running() const { return server_->is_running(); }

}  // namespace notewell::sim
