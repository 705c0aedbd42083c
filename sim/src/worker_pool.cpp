/*
 * Implements a pool that grows on demand. enqueue queues a task and starts a thread only when
 * queued tasks outnumber idle workers and the cap allows one more. Each thread runs work until
 * shutdown or an idle timeout, and an idle thread above the kept count moves itself from threads_
 * to retired_. A thread cannot join itself, so retired threads are joined later, by join_retired
 * at the next enqueue or by shutdown. All shared fields are guarded by mutex_.
 */
#include "worker_pool.hpp"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace notewell::sim {

// Clamps the limits: at least one thread, and never more threads kept than allowed.
WorkerPool::WorkerPool(std::size_t max_threads, std::size_t kept_threads,
                       std::chrono::milliseconds idle_timeout)
    : max_threads_(std::max<std::size_t>(max_threads, 1)),
      kept_threads_(std::min(kept_threads, max_threads_)),
      idle_timeout_(idle_timeout) {}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> task) {
  join_retired();
  std::lock_guard lock(mutex_);
  if (shutting_down_) return;
  tasks_.push_back(std::move(task));
  // e.g. two idle workers and two queued tasks: a wake-up suffices and no thread is started.
  if (idle_ >= tasks_.size() || threads_.size() >= max_threads_) {
    wake_.notify_one();
    return;
  }
  // The new thread only looks at its own entry once it holds the lock.
  threads_.emplace_back();
  // A std::list iterator stays valid while other threads are added or spliced away, so each worker
  // can hold its own position.
  const auto self = std::prev(threads_.end());
  try {
    *self = std::thread([this, self] { work(self); });
  } catch (const std::system_error&) {
    // Out of threads: the task waits for one of the running workers.
    threads_.erase(self);
    wake_.notify_one();
  }
}

void WorkerPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    shutting_down_ = true;
  }
  wake_.notify_all();
  // Threads never leave threads_ once shutting down, so the list is stable from here.
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  std::lock_guard lock(mutex_);
  threads_.clear();
  for (std::thread& thread : retired_) {
    if (thread.joinable()) thread.join();
  }
  retired_.clear();
}

std::size_t WorkerPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void WorkerPool::work(ThreadList::iterator self) {
  std::unique_lock lock(mutex_);
  while (true) {
    ++idle_;
    // wait_for returns the predicate's value, so woken is false only after a timeout with no task
    // and no shutdown.
    const bool woken =
        wake_.wait_for(lock, idle_timeout_, [this] { return !tasks_.empty() || shutting_down_; });
    --idle_;
    // Tasks are taken before shutdown is checked, which is how shutdown lets the queue drain
    // first.
    if (tasks_.empty()) {
      if (shutting_down_) return;
      if (!woken && threads_.size() > kept_threads_) {
        retired_.splice(retired_.end(), threads_, self);
        return;
      }
      continue;
    }
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

void WorkerPool::join_retired() {
  // Joins outside the lock, because a retiring thread is already in retired_ while it still holds
  // mutex_ on its way out.
  ThreadList retired;
  {
    std::lock_guard lock(mutex_);
    retired.splice(retired.end(), retired_);
  }
  for (std::thread& thread : retired) thread.join();
}

}  // namespace notewell::sim
