#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <span>

#include "gtk_raii.hpp"

namespace notewell::gtk {

// Decodes a PNG compiled into the executable; null when it does not decode.
Object<GdkPixbuf> pixbuf_from_png(std::span<const unsigned char> png);

}  // namespace notewell::gtk
