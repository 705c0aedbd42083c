#pragma once

#include <mutex>
#include <vector>

#include "http/message.hpp"
#include "http/router.hpp"
#include "sim_state.hpp"

namespace notewell::sim {

// The whole simulator without sockets: a request in, a delivery out. Safe to call from many
// threads; requests are handled one at a time under one lock (delays happen outside it, in
// the transport).
class Simulator {
 public:
  explicit Simulator(SimConfig config);

  Delivery handle(const SimRequest& request);
  std::vector<ActivityRecord> tick();

  // Runs `inspect` on the state under the lock; for tests and the command line.
  template <typename Function>
  auto with_state(Function&& inspect) {
    std::lock_guard lock(mutex_);
    return inspect(state_);
  }

 private:
  std::mutex mutex_;
  SimState state_;
  Router router_;
};

}  // namespace notewell::sim
