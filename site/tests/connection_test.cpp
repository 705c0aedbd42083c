#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "site_server.hpp"

namespace notewell::site {
namespace {

// The answer to one request on an open connection: its headers and "ok", or what came before
// the connection ended or went quiet.
std::string exchange(int fd, const std::string& request) {
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size())) {
    return {};
  }
  std::string received;
  while (received.find("\r\n\r\nok\n") == std::string::npos) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, 5000) <= 0) break;
    char buffer[1024];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  return received;
}

// Browsers and a proxy in front reuse one connection for many requests; the server must not
// close it after a handful.
TEST(SiteConnection, ServesManyRequestsOnOneKeptAliveConnection) {
  SiteServer server;
  std::string error;
  ASSERT_TRUE(server.bind("127.0.0.1", 0, error)) << error;
  std::thread serving([&server] { server.run(SiteContext{}); });
  for (int wait = 0; wait < 500 && !server.is_running(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (int request = 1; request <= 20; ++request) {
    const std::string answer = exchange(fd, "GET /healthz HTTP/1.1\r\nHost: site\r\n\r\n");
    ASSERT_TRUE(answer.starts_with("HTTP/1.1 200")) << "request " << request << ": " << answer;
    EXPECT_EQ(answer.find("Connection: close"), std::string::npos) << "request " << request;
  }
  close(fd);
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace notewell::site
