#include "delay_gate.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace notewell::sim {

DelayGate::DelayGate(std::size_t max_parked)
    : max_parked_(max_parked), wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

DelayGate::~DelayGate() {
  if (wake_fd_ >= 0) close(wake_fd_);
}

DelayGate::Outcome DelayGate::wait(std::chrono::milliseconds delay, int client_socket) {
  using Clock = std::chrono::steady_clock;
  if (delay.count() <= 0) return Outcome::waited;
  {
    std::lock_guard lock(mutex_);
    if (opened_ || parked_ >= max_parked_) return Outcome::skipped;
    ++parked_;
  }
  const auto deadline = Clock::now() + delay;
  // Only a hang-up or error of the client's socket counts: a client may well send its next
  // request before this answer, and that data is not ours to read.
  pollfd watched[2] = {{wake_fd_, POLLIN, 0}, {client_socket, POLLRDHUP, 0}};
  Outcome outcome = Outcome::waited;
  while (true) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    // Without its eventfd the gate looks at opened_ now and then instead.
    const long slice = wake_fd_ >= 0 ? left : std::min<long>(left, 100);
    const int ready = poll(watched, client_socket >= 0 ? 2 : 1, static_cast<int>(slice));
    if (wake_fd_ < 0 && is_open()) {
      outcome = Outcome::opened;
      break;
    }
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (watched[0].revents != 0) {
      outcome = Outcome::opened;
      break;
    }
    if ((watched[1].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      outcome = Outcome::client_gone;
      break;
    }
  }
  std::lock_guard lock(mutex_);
  --parked_;
  return outcome;
}

void DelayGate::open() {
  {
    std::lock_guard lock(mutex_);
    if (opened_) return;
    opened_ = true;
  }
  const std::uint64_t one = 1;
  if (wake_fd_ >= 0) (void)!write(wake_fd_, &one, sizeof one);
}

bool DelayGate::is_open() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::size_t DelayGate::parked() const {
  std::lock_guard lock(mutex_);
  return parked_;
}

}  // namespace notewell::sim
