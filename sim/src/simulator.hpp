#pragma once

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "http/message.hpp"
#include "http/router.hpp"
#include "sim_state.hpp"

namespace notewell::sim {

// The whole simulator without sockets: a request in, a delivery out. Safe to call from many
// threads: requests to routes that only read are answered side by side, a route that changes
// the state (and a tick) runs alone (delays happen outside the lock, in the transport).
class Simulator {
 public:
  explicit Simulator(SimConfig config);

  Delivery handle(const SimRequest& request);
  std::vector<ActivityRecord> tick();

  // Runs `inspect` on the state with nothing else running; for tests and the command line.
  template <typename Function>
  auto with_state(Function&& inspect) {
    const auto lock = lock_alone();
    return inspect(state_);
  }

 private:
  // A writer that waits keeps new readers out, so that a steady stream of reads cannot hold
  // off a tick or a control request.
  std::unique_lock<std::shared_mutex> lock_alone();
  std::shared_lock<std::shared_mutex> lock_shared();
  Delivery answer(const SimRequest& request, const std::optional<Router::Match>& match,
                  SimState* writable);

  std::mutex writer_turn_;
  std::shared_mutex state_mutex_;
  std::mutex fault_mutex_;  // the fault generator's draws, in request order
  SimState state_;
  Router router_;
};

}  // namespace notewell::sim
