/*
 * Wraps GLib and GIO objects in std::unique_ptr, so each one is released by its own free or unref
 * function when its owner goes away. Error paths can then simply return.
 */
#pragma once

#include <gio/gio.h>

#include <memory>

namespace notewell::fakes {

// Free is a template argument rather than a stored value, so each deleter alias needs no state of
// its own.
template <typename T, auto Free>
struct GlibDeleter {
  void operator()(T* pointer) const { Free(pointer); }
};

using CharPtr = std::unique_ptr<gchar, GlibDeleter<gchar, g_free>>;
using ErrorPtr = std::unique_ptr<GError, GlibDeleter<GError, g_error_free>>;
using VariantPtr = std::unique_ptr<GVariant, GlibDeleter<GVariant, g_variant_unref>>;
using VariantTypePtr =
    std::unique_ptr<GVariantType, GlibDeleter<GVariantType, g_variant_type_free>>;
using NodeInfoPtr =
    std::unique_ptr<GDBusNodeInfo, GlibDeleter<GDBusNodeInfo, g_dbus_node_info_unref>>;
using MainLoopPtr = std::unique_ptr<GMainLoop, GlibDeleter<GMainLoop, g_main_loop_unref>>;
using IoChannelPtr = std::unique_ptr<GIOChannel, GlibDeleter<GIOChannel, g_io_channel_unref>>;

}  // namespace notewell::fakes
