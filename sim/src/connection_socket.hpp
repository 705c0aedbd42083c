#pragma once

#include <string>

namespace notewell::sim {

// The two ends of an accepted connection, as the HTTP library reports them for a request.
struct ConnectionEnds {
  std::string local_address;
  int local_port = -1;
  std::string remote_address;
  int remote_port = -1;
};

// The descriptor of this process's socket with exactly these ends, or -1. The HTTP library
// does not hand its sockets to handlers; a request that waits needs one to notice that its
// client has gone. Linux only (reads /proc/self/fd); -1 elsewhere.
int find_connection_socket(const ConnectionEnds& ends);

}  // namespace notewell::sim
