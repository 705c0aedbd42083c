#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>

namespace notewell::sim {

// Where requests wait out their injected delay. Each waiting request holds a connection
// worker, so at most `max_parked` wait at once and the rest of the workers stay free for
// control requests and undelayed ones. A wait ends early when the client closes its
// connection or when the gate is opened for good (the server is stopping).
class DelayGate {
 public:
  enum class Outcome {
    waited,       // the whole delay
    skipped,      // no wait: the gate is full or open
    client_gone,  // the client closed its connection
    opened,       // cut short by open()
  };

  explicit DelayGate(std::size_t max_parked);
  ~DelayGate();
  DelayGate(const DelayGate&) = delete;
  DelayGate& operator=(const DelayGate&) = delete;

  // client_socket: the connection to watch, or -1 to watch none.
  Outcome wait(std::chrono::milliseconds delay, int client_socket);
  // Ends every wait, now and later. From any thread.
  void open();
  std::size_t parked() const;

 private:
  bool is_open() const;

  const std::size_t max_parked_;
  int wake_fd_ = -1;  // readable once opened
  mutable std::mutex mutex_;
  std::size_t parked_ = 0;
  bool opened_ = false;
};

}  // namespace notewell::sim
