#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtk_raii.hpp"

namespace notewell::gtk {

// Destroys the widget (it may be on screen) and drops the reference its owner holds.
inline void destroy_and_release(GtkWidget* widget) {
  gtk_widget_destroy(widget);
  g_object_unref(widget);
}

// The tray icon's menu, drawn by us: "Dashboard..." (id "dashboard"), a separator, "Quit"
// (id "quit"). The host asks for it with the click position.
class TrayMenu {
 public:
  explicit TrayMenu(std::function<void(const std::string& id)> on_choice);
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  // At (x, y) in screen coordinates, physical pixels.
  void pop_up(int x, int y);

  // For automation: the entries of the shown menu as (id, label), a separator as ("", ""),
  // and choosing one of them as a click would. Both fail while the menu is not shown.
  [[nodiscard]] bool is_shown() const;
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> entries() const;
  [[nodiscard]] bool has_entry(const std::string& id) const;
  bool choose(const std::string& id);

 private:
  struct Entry {
    std::string id;  // empty for the separator
    std::string label;
    GtkWidget* item;  // owned by the menu
  };
  [[nodiscard]] const Entry* find(const std::string& id) const;
  static void on_activate(GtkMenuItem* item, gpointer self);

  std::function<void(const std::string&)> on_choice_;
  Owned<GtkWidget, destroy_and_release> menu_;  // holds a reference of its own
  std::vector<Entry> entries_;
};

}  // namespace notewell::gtk
