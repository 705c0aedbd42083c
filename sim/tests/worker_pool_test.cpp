/*
 * Checks that WorkerPool adds threads only as tasks arrive, stops at two busy threads while a
 * third task waits in the queue, and drops to zero threads once it has been idle.
 */
#include "worker_pool.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace notewell::sim {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, GrowsOnDemandUpToItsLimitThenQueuesAndShrinksWhenIdle) {
  WorkerPool pool(2, 0, 50ms);
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int finished = 0;
  bool release = false;
  // Each task blocks until `release`, so while none has finished the pool can run at most as many
  // tasks as it has threads.
  for (int i = 0; i < 3; ++i) {
    pool.enqueue([&] {
      std::unique_lock lock(mutex);
      ++running;
      changed.notify_all();
      changed.wait(lock, [&] { return release; });
      ++finished;
      changed.notify_all();
    });
  }
  {
    std::unique_lock lock(mutex);
    // Exactly two tasks start, so the third is still queued behind them.
    ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return running == 2; }));
    EXPECT_EQ(pool.thread_count(), 2u);
    release = true;
    changed.notify_all();
    // The third task can only start once one of the first two has returned, so reaching three
    // shows the queued task ran.
    ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return finished == 3; }));
  }
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // Threads leave only after an idle wait, so the count is polled for up to five seconds rather
  // than read once.
  while (pool.thread_count() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(pool.thread_count(), 0u);
  pool.shutdown();
}

}  // namespace
}  // namespace notewell::sim
