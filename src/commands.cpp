#include "commands.hpp"

namespace notewell {

void update_tray(App& app, const std::optional<std::string>& title, std::optional<bool> new_icon) {
  if (!app.has_tray()) return;
  if (title) app.set_tray_title(*title);
  if (new_icon) app.set_tray_alert(*new_icon);
}

Status toggle_tray(App& app, bool show) {
  if (app.has_tray()) app.remove_tray();
  if (!show) return ok_status();
  return app.create_tray();
}

}  // namespace notewell
