#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "site_context.hpp"

namespace httplib {
class Server;
}

namespace notewell::site {

// Request bodies the site accepts at most: it takes none larger than a form.
inline constexpr std::size_t kMaxRequestBody = 16 * 1024;
inline constexpr std::size_t kWorkerThreads = 64;
inline constexpr std::size_t kKeepAliveRequests = 1000;

// The listening side: binds, then serves the site's routes for one fixed context.
class SiteServer {
 public:
  // Receives one line per request (method, path without query, status), from the serving
  // threads, after the response has gone out.
  using AccessLog = std::function<void(std::string_view line)>;

  explicit SiteServer(AccessLog access_log = nullptr);
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // Port 0 picks a free one; false with a message when binding fails.
  bool bind(const std::string& host, int port, std::string& error);
  int port() const { return port_; }
  // "http://HOST:PORT", the address the socket listens on.
  std::string base_url() const;

  // Serves until stop(); false when the server could not run.
  bool run(SiteContext context);
  void stop();
  bool is_running() const;

 private:
  std::unique_ptr<httplib::Server> server_;
  AccessLog access_log_;
  std::string host_;
  int port_ = 0;
  SiteContext context_;
};

}  // namespace notewell::site
