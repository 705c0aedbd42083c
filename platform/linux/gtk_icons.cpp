#include "gtk_icons.hpp"

#include <gtk/gtk.h>

#include "core/embedded_icons.hpp"
#include "gtk_app_impl.hpp"

namespace notewell::gtk {

Object<GdkPixbuf> pixbuf_from_png(std::span<const unsigned char> png) {
  Object<GInputStream> stream(
      g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr));
  return Object<GdkPixbuf>(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
}

// Every window without an icon of its own shows the application icon.
void set_default_window_icon() {
  if (const Object<GdkPixbuf> icon = pixbuf_from_png(icons::application_icon_png())) {
    gtk_window_set_default_icon(icon.get());
  }
}

}  // namespace notewell::gtk
