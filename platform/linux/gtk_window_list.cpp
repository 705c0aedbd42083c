#include "gtk_window_list.hpp"

#include "gtk_app_impl.hpp"

namespace notewell::gtk {

void WindowList::clear() {
  for (auto& window : windows_) {
    g_signal_handlers_disconnect_by_data(window->impl().window, window.get());
  }
  windows_.clear();
}

Window* WindowList::find(std::string_view label) const {
  for (const auto& window : windows_) {
    if (window->label() == label) return window.get();
  }
  return nullptr;
}

void WindowList::hide_all() {
  std::vector<std::string> shown;
  for (const auto& window : windows_) {
    if (window->is_visible()) shown.push_back(window->label());
  }
  if (!shown.empty()) hidden_by_app_ = shown;
  for (const auto& window : windows_) window->hide();
}

std::vector<std::string> WindowList::take_for_activation() {
  std::vector<std::string> labels = std::move(hidden_by_app_);
  hidden_by_app_.clear();
  if (labels.empty() && !windows_.empty()) labels.push_back(windows_.front()->label());
  return labels;
}

}  // namespace notewell::gtk
