#include "server.hpp"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace notewell::sim {
namespace {

constexpr std::size_t kMaxBodyBytes = 1 << 20;

bool secret_key(std::string_view key) {
  for (const std::string_view marker :
       {"token", "code", "secret", "state", "password", "verifier", "pat"}) {
    if (key.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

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

SimServer::SimServer(std::ostream* access_log)
    : server_(std::make_unique<httplib::Server>()), access_log_(access_log) {
  server_->set_payload_max_length(kMaxBodyBytes);
  const auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
    HeaderList headers;
    for (const auto& [name, value] : request.headers) headers.emplace_back(name, value);
    const SimRequest sim =
        SimRequest::make(request.method, request.target, std::move(headers), request.body);
    Delivery delivery = handler_ ? handler_(sim) : Delivery{};
    if (delivery.delay_ms > 0) {
      std::unique_lock lock(stop_mutex_);
      stop_signal_.wait_for(lock, std::chrono::milliseconds(delivery.delay_ms),
                            [this] { return stopping_; });
    }
    if (delivery.drop_connection) {
      // Announcing a body and then failing to produce it makes the library close the socket
      // mid-response, which clients see as a broken connection.
      response.set_content_provider(
          64, "application/json",
          [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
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
  };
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

bool SimServer::bind(const std::string& host, int port, std::string& error) {
  if (!is_loopback_host(host)) {
    error = "refusing to listen on " + host + ": only 127.0.0.1 and ::1 are allowed";
    return false;
  }
  if (port < 0 || port > 65535) {
    error = "port must be 0..65535";
    return false;
  }
  host_ = host;
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
    if (port_ <= 0) {
      error = "could not bind a free port on " + host;
      return false;
    }
  } else if (!server_->bind_to_port(host, port)) {
    error = "could not bind " + host + ":" + std::to_string(port);
    return false;
  } else {
    port_ = port;
  }
  return true;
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
    run_state_ = RunState::kStarting;
  }
  const bool served = server_->listen_after_bind();
  std::lock_guard lock(stop_mutex_);
  run_state_ = RunState::kFinished;
  return served;
}

void SimServer::stop() {
  bool wait_for_start = false;
  {
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
    wait_for_start = run_state_ == RunState::kStarting;
  }
  stop_signal_.notify_all();
  // run() may be between its check and the library's loop; the library only stops a server
  // that is running, so give it a moment to get there.
  for (int i = 0; wait_for_start && !server_->is_running() && i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  server_->stop();
}

bool SimServer::is_running() const { return server_->is_running(); }

}  // namespace notewell::sim
