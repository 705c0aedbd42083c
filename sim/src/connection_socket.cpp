#include "connection_socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <system_error>

namespace notewell::sim {
namespace {

bool same_end(const sockaddr_storage& address, const std::string& host, int port) {
  char text[INET6_ADDRSTRLEN] = {};
  int actual_port = -1;
  if (address.ss_family == AF_INET) {
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text);
    actual_port = ntohs(ipv4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &ipv6.sin6_addr, text, sizeof text);
    actual_port = ntohs(ipv6.sin6_port);
  } else {
    return false;
  }
  return actual_port == port && host == text;
}

bool has_ends(int fd, const ConnectionEnds& ends) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      !same_end(address, ends.local_address, ends.local_port)) {
    return false;
  }
  length = sizeof address;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         same_end(address, ends.remote_address, ends.remote_port);
}

int scan_for_socket(const ConnectionEnds& ends) {
  std::error_code error;
  std::filesystem::directory_iterator entry("/proc/self/fd", error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    int fd = -1;
    const auto [end, parse_error] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (parse_error != std::errc() || end != name.data() + name.size()) continue;
    // A descriptor closed and reused meanwhile cannot match: the four ends identify the
    // connection, which stays open while its request is being handled.
    if (has_ends(fd, ends)) return fd;
  }
  return -1;
}

}  // namespace

int find_connection_socket(const ConnectionEnds& ends) {
  if (ends.local_port <= 0 || ends.remote_port <= 0) return -1;
  // A connection is served by one worker thread from start to end, so the socket found for a
  // thread's last request is most likely this one's: scanning every descriptor for each
  // request would cost time in proportion to the open connections.
  thread_local int last_found = -1;
  if (last_found >= 0 && has_ends(last_found, ends)) return last_found;
  last_found = scan_for_socket(ends);
  return last_found;
}

}  // namespace notewell::sim
