#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "core/shell.hpp"
#include "core/tray_state.hpp"

namespace notewell::gtk {

class StatusNotifierItem;

// The app's one tray icon: its state by the shared tray rules and, while it is shown, the
// StatusNotifierItem on the session bus that shows that state.
class TrayIcon {
 public:
  struct Setup {
    GDBusConnection* bus = nullptr;  // none: the icon counts as shown but nothing draws it
    std::string title;
    bool automation = false;
    std::function<void(const TrayEvent&)> on_event;
  };

  TrayIcon();
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  [[nodiscard]] bool present() const { return state_.present; }
  Status show(Setup setup);
  void remove();
  void set_title(const std::string& title);
  void set_alert(bool alert);
  // The rectangle of the last click on the icon; menu choices carry none and leave it.
  void record(const TrayEvent& event);
  [[nodiscard]] std::optional<tray::IconRect> last_rect() const { return last_rect_; }

 private:
  tray::State state_;
  std::unique_ptr<StatusNotifierItem> item_;
  std::optional<tray::IconRect> last_rect_;
};

}  // namespace notewell::gtk
