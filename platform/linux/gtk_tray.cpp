#include <iostream>

#include "core/embedded_icons.hpp"
#include "core/tray_pixmap.hpp"
#include "gtk_app_impl.hpp"
#include "gtk_icons.hpp"

// The tray icon operations of the platform interface. The icon's state follows the shared tray
// rules; while it is shown, a StatusNotifierItem on the session bus shows that state.
namespace notewell {
namespace {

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

bool App::has_tray() const { return impl_.tray.present; }

Status App::create_tray() {
  remove_tray();
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(impl_.application));
  if (bus != nullptr) {
    auto base = tray_image(icons::tray_base_png());
    auto alert = tray_image(icons::tray_alert_png());
    if (!base || !alert) return Error{"the tray images do not decode"};
    App::Impl& app = impl_;
    auto item = gtk::StatusNotifierItem::create({.connection = bus,
                                                 .title = app.options.product_name,
                                                 .base_image = std::move(*base),
                                                 .alert_image = std::move(*alert),
                                                 .automation = app.options.automation,
                                                 .on_event = [&app](const TrayEvent& event) {
                                                   if (app.handlers.tray_event)
                                                     app.handlers.tray_event(app.facade, event);
                                                 }});
    if (!item) return item.error();
    impl_.tray_item = std::move(item.value());
  } else {
    // Without a session bus no desktop could show the icon; the app works without it.
    static bool told = false;
    if (!std::exchange(told, true)) {
      std::cerr << "notewell: no session bus, so no tray icon is shown\n";
    }
  }
  tray::apply_toggle(impl_.tray, true);
  return ok_status();
}

void App::remove_tray() {
  impl_.tray_item.reset();
  tray::apply_toggle(impl_.tray, false);
}

void App::set_tray_title(const std::string& title) {
  tray::apply_update(impl_.tray, title, {});
  if (impl_.tray_item) impl_.tray_item->set_label(impl_.tray.title);
}

void App::set_tray_alert(bool alert) {
  tray::apply_update(impl_.tray, {}, alert);
  if (impl_.tray_item) impl_.tray_item->set_alert(impl_.tray.alert);
}

std::optional<tray::IconRect> App::last_tray_rect() const { return impl_.last_tray_rect; }

void App::record_tray_event(const TrayEvent& event) {
  // Menu choices carry no position; the rectangle of the last click stays.
  if (event.kind != TrayEventKind::menu) impl_.last_tray_rect = event.rect;
}

}  // namespace notewell
