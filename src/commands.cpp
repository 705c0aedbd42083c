#include "commands.hpp"

namespace notewell {

void update_tray(App& app, const std::optional<std::string>& title, std::optional<bool> new_icon) {
  if (!app.has_tray()) return;
  if (title) app.set_tray_title(*title);
  if (new_icon) app.set_tray_alert(*new_icon);
}

Status toggle_tray(App& app, bool show) {
  if (show && app.has_tray()) {
    // A fresh icon starts without title and alert; this one is reset to that in place. A new
    // icon would make the desktop drop the one it shows and add another, and a click on it
    // in between (every dashboard start sends this) would be lost.
    app.set_tray_title("");
    app.set_tray_alert(false);
    return ok_status();
  }
  if (app.has_tray()) app.remove_tray();
  if (!show) return ok_status();
  return app.create_tray();
}

}  // namespace notewell
