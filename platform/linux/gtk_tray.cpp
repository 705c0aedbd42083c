/*
 * Bridges the platform interface's tray calls to a TrayIcon, which keeps the icon's state by the
 * shared tray rules and, when a session bus exists, a StatusNotifierItem that shows it. show()
 * decodes the two embedded PNGs into ARGB images on each call and hands them to the item.
 * set_title and set_alert update the shared state first and pass the resulting values to the item,
 * so it shows only what the rules settled on. Tray events flow from the item to the Impl's
 * handler, and record() keeps the last click's rectangle.
 */
#include <iostream>

#include "core/embedded_icons.hpp"
#include "core/tray_pixmap.hpp"
#include "gtk_app_impl.hpp"
#include "gtk_icons.hpp"
#include "gtk_tray_icon.hpp"
#include "gtk_tray_item.hpp"

// The tray icon operations of the platform interface. The icon's state follows the shared tray
// rules; while it is shown, a StatusNotifierItem on the session bus shows that state.
namespace notewell {
namespace {

// Only 8-bit samples are accepted. A failed decode or an empty conversion yields nullopt, which
// show() reports as an error.
std::optional<gtk::StatusNotifierItem::Image> tray_image(std::span<const unsigned char> png) {
  const gtk::Object<GdkPixbuf> pixbuf = gtk::pixbuf_from_png(png);
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) return std::nullopt;
  gtk::StatusNotifierItem::Image image{
      gdk_pixbuf_get_width(pixbuf.get()), gdk_pixbuf_get_height(pixbuf.get()), {}};
  image.argb = tray::argb32_network_order(
      {{gdk_pixbuf_read_pixels(pixbuf.get()), gdk_pixbuf_get_byte_length(pixbuf.get())},
       image.width,
       image.height,
       gdk_pixbuf_get_rowstride(pixbuf.get()),
       gdk_pixbuf_get_has_alpha(pixbuf.get()) != FALSE});
  if (image.argb.empty()) return std::nullopt;
  return image;
}

}  // namespace

namespace gtk {

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() = default;

Status TrayIcon::show(Setup setup) {
  // Dropping any earlier item first means a repeated show replaces the icon rather than exporting
  // a second one.
  remove();
  if (setup.bus != nullptr) {
    auto base = tray_image(icons::tray_base_png());
    auto alert = tray_image(icons::tray_alert_png());
    if (!base || !alert) return Error{"the tray images do not decode"};
    auto item = StatusNotifierItem::create({.connection = setup.bus,
                                            .title = std::move(setup.title),
                                            .base_image = std::move(*base),
                                            .alert_image = std::move(*alert),
                                            .automation = setup.automation,
                                            .on_event = std::move(setup.on_event)});
    if (!item) return item.error();
    item_ = std::move(item.value());
  } else {
    // Without a session bus no desktop could show the icon; the app works without it.
    static bool told = false;
    // std::exchange returns the old flag, so the notice is printed once per process however often
    // the tray is shown.
    if (!std::exchange(told, true)) {
      std::cerr << "notewell: no session bus, so no tray icon is shown\n";
    }
  }
  // The state counts as shown even without a bus, so present() is true while nothing draws the
  // icon.
  tray::apply_toggle(state_, true);
  return ok_status();
}

void TrayIcon::remove() {
  item_.reset();
  tray::apply_toggle(state_, false);
}

void TrayIcon::set_title(const std::string& title) {
  tray::apply_update(state_, title, {});
  // The item gets state_.title, the value after the shared rules, not the raw argument.
  if (item_) item_->set_label(state_.title);
}

void TrayIcon::set_alert(bool alert) {
  tray::apply_update(state_, {}, alert);
  if (item_) item_->set_alert(state_.alert);
}

void TrayIcon::record(const TrayEvent& event) {
  // Menu events are skipped, so a menu choice keeps the last click's position.
  if (event.kind != TrayEventKind::menu) last_rect_ = event.rect;
}

}  // namespace gtk

bool App::has_tray() const { return impl_.tray_icon().present(); }

Status App::create_tray() {
  App::Impl& app = impl_;
  return impl_.tray_icon().show(
      {.bus = g_application_get_dbus_connection(G_APPLICATION(impl_.application())),
       .title = impl_.options().product_name,
       .automation = impl_.options().automation,
       .on_event = [&app](const TrayEvent& event) { app.handle_tray_event(event); }});
}

void App::remove_tray() { impl_.tray_icon().remove(); }

void App::set_tray_title(const std::string& title) { impl_.tray_icon().set_title(title); }

void App::set_tray_alert(bool alert) { impl_.tray_icon().set_alert(alert); }

std::optional<tray::IconRect> App::last_tray_rect() const { return impl_.tray_icon().last_rect(); }

void App::record_tray_event(const TrayEvent& event) { impl_.tray_icon().record(event); }

}  // namespace notewell
