#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace notewell::sim {

// The server's connection workers. A connection holds its worker for as long as its request
// is parked by an injected delay, so instead of a fixed pool this one starts a thread whenever
// no worker is idle, up to `max_threads`; beyond that, connections queue. Threads above
// `kept_threads` end after `idle_timeout` without work.
class WorkerPool final : public httplib::TaskQueue {
 public:
  WorkerPool(std::size_t max_threads, std::size_t kept_threads,
             std::chrono::milliseconds idle_timeout);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void enqueue(std::function<void()> task) override;
  // Runs what is queued, then joins every thread; later tasks are dropped.
  void shutdown() override;

  std::size_t thread_count() const;

 private:
  using ThreadList = std::list<std::thread>;
  void work(ThreadList::iterator self);
  void join_retired();

  const std::size_t max_threads_;
  const std::size_t kept_threads_;
  const std::chrono::milliseconds idle_timeout_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  ThreadList threads_;
  ThreadList retired_;  // ended for idleness, still to be joined
  std::size_t idle_ = 0;
  bool shutting_down_ = false;
};

}  // namespace notewell::sim
