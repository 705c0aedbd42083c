#pragma once

#include <glib.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/window_state.hpp"

namespace notewell::gtk {

// Where each window was, as read at the start and as seen since, and the pending write of it.
// The map may be touched from background tasks, so every use of it takes the lock.
class WindowStateBook {
 public:
  WindowStateBook() = default;
  WindowStateBook(const WindowStateBook&) = delete;
  WindowStateBook& operator=(const WindowStateBook&) = delete;
  ~WindowStateBook() { cancel_save(); }

  void replace(WindowStateMap loaded) {
    std::lock_guard lock(mutex_);
    records_ = std::move(loaded);
  }
  [[nodiscard]] std::optional<WindowRecord> recorded(std::string_view label) const {
    std::lock_guard lock(mutex_);
    auto found = records_.find(label);
    if (found == records_.end()) return std::nullopt;
    return found->second;
  }
  void observe(const std::string& label, const WindowObservation& seen) {
    std::lock_guard lock(mutex_);
    record_observation(records_[label], seen);
  }
  [[nodiscard]] WindowStateMap snapshot() const {
    std::lock_guard lock(mutex_);
    return records_;
  }

  // One write at a time is pending: a new one replaces it.
  void save_after(guint ms, GSourceFunc save, gpointer data) {
    cancel_save();
    save_source_ = g_timeout_add(ms, save, data);
  }
  // The pending write ran (its source is gone) or is no longer wanted.
  void save_started() { save_source_ = 0; }
  void cancel_save() {
    if (save_source_ != 0) g_source_remove(save_source_);
    save_source_ = 0;
  }

 private:
  mutable std::mutex mutex_;
  WindowStateMap records_;
  guint save_source_ = 0;
};

}  // namespace notewell::gtk
