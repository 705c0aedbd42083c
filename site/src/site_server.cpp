#include "site_server.hpp"

#include <httplib.h>

#include "auth_routes.hpp"
#include "release_routes.hpp"
#include "ui_routes.hpp"

namespace notewell::site {
namespace {

// The library listens with a backlog of 5: in a burst of new connections the ones beyond it
// wait for the kernel's retransmission, hundreds of milliseconds, before they are served.
class ListeningServer : public httplib::Server {
 public:
  void widen_backlog() {
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
  }
};

}  // namespace

SiteServer::SiteServer(AccessLog access_log)
    : server_(std::make_unique<ListeningServer>()), access_log_(std::move(access_log)) {
  // A callback waits on the provider for up to 15 s: enough workers that slow providers
  // do not hold up documents and health checks.
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server_->set_payload_max_length(kMaxRequestBody);
  server_->set_read_timeout(10, 0);
  server_->set_write_timeout(10, 0);
  server_->set_keep_alive_timeout(5);
  // Headers and body go out in separate writes: with Nagle's algorithm the body waits for
  // the client's delayed ACK, some 40 ms per answer.
  server_->set_tcp_nodelay(true);
  // The library closes a connection after 5 requests; a browser or a proxy in front keeps
  // one open for many more, and every new connection costs a handshake and a queued accept.
  server_->set_keep_alive_max_count(kKeepAliveRequests);
  server_->set_default_headers(
      {{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});
  // Queries carry codes and tokens and headers carry cookies: the log has neither.
  server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    if (!access_log_) return;
    access_log_(request.method + ' ' + request.path + ' ' + std::to_string(response.status));
  });
}

SiteServer::~SiteServer() = default;

bool SiteServer::bind(const std::string& host, int port, std::string& error) {
  host_ = host;
  port_ =
      port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (port_ <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port);
    return false;
  }
  static_cast<ListeningServer&>(*server_).widen_backlog();
  return true;
}

std::string SiteServer::base_url() const {
  const bool ipv6 = host_.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

bool SiteServer::run(SiteContext context) {
  context_ = std::move(context);
  server_->Get("/healthz", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok\n", "text/plain");
  });
  add_auth_routes(*server_, context_);
  add_release_routes(*server_, context_);
  add_ui_routes(*server_, context_);
  return server_->listen_after_bind();
}

void SiteServer::stop() { server_->stop(); }

bool SiteServer::is_running() const { return server_->is_running(); }

}  // namespace notewell::site
