#include "gtk_icons.hpp"

#include <gtk/gtk.h>

#include <cstdint>

#include "core/embedded_icons.hpp"
#include "core/tray_pixmap.hpp"
#include "gtk_app_impl.hpp"

namespace notewell::gtk {

Object<GdkPixbuf> pixbuf_from_png(std::span<const unsigned char> png) {
  Object<GInputStream> stream(
      g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr));
  return Object<GdkPixbuf>(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
}

Variant tray_pixmap(std::span<const unsigned char> png) {
  const Object<GdkPixbuf> pixbuf = pixbuf_from_png(png);
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) return nullptr;
  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  const std::vector<std::uint8_t> argb = tray::argb32_network_order(
      {{gdk_pixbuf_read_pixels(pixbuf.get()), gdk_pixbuf_get_byte_length(pixbuf.get())},
       width,
       height,
       gdk_pixbuf_get_rowstride(pixbuf.get()),
       gdk_pixbuf_get_has_alpha(pixbuf.get()) != FALSE});
  if (argb.empty()) return nullptr;
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  g_variant_builder_add(&pixmaps, "(ii@ay)", width, height,
                        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(),
                                                  sizeof(std::uint8_t)));
  return Variant(g_variant_ref_sink(g_variant_builder_end(&pixmaps)));
}

// Every window without an icon of its own shows the application icon.
void set_default_window_icon() {
  if (const Object<GdkPixbuf> icon = pixbuf_from_png(icons::application_icon_png())) {
    gtk_window_set_default_icon(icon.get());
  }
}

}  // namespace notewell::gtk
