#include "gtk_app_impl.hpp"

// The tray icon. For now the icon lives only in memory: the state the commands change is kept
// and nothing is shown on the desktop.
namespace notewell {

bool App::has_tray() const { return impl_.tray.present; }

Status App::create_tray() {
  tray::apply_toggle(impl_.tray, true);
  return ok_status();
}

void App::remove_tray() { tray::apply_toggle(impl_.tray, false); }

void App::set_tray_title(const std::string& title) { tray::apply_update(impl_.tray, title, {}); }

void App::set_tray_alert(bool alert) { tray::apply_update(impl_.tray, {}, alert); }

std::optional<tray::IconRect> App::last_tray_rect() const { return impl_.last_tray_rect; }

void App::record_tray_event(const TrayEvent& event) { impl_.last_tray_rect = event.rect; }

}  // namespace notewell
