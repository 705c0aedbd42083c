#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell.hpp"

namespace notewell::gtk {

// The shell's windows in creation order; the first one made is the main window.
class WindowList {
 public:
  using Windows = std::vector<std::unique_ptr<Window>>;

  void add(std::unique_ptr<Window> window) { windows_.push_back(std::move(window)); }
  // Ends the windows, detaching the toolkit's signals from them first.
  void clear();

  [[nodiscard]] bool empty() const { return windows_.empty(); }
  [[nodiscard]] Window* main() const { return windows_.empty() ? nullptr : windows_.front().get(); }
  [[nodiscard]] bool is_main(const Window& window) const { return main() == &window; }
  [[nodiscard]] Window* find(std::string_view label) const;

  [[nodiscard]] Windows::const_iterator begin() const { return windows_.begin(); }
  [[nodiscard]] Windows::const_iterator end() const { return windows_.end(); }

  // Hides every window; the ones that were shown come back at the next activation.
  void hide_all();
  // What the next activation shows: the windows hide_all() took away, else the main one.
  std::vector<std::string> take_for_activation();

 private:
  Windows windows_;
  std::vector<std::string> hidden_by_app_;
};

}  // namespace notewell::gtk
