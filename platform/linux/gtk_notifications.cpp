#include "gtk_app_impl.hpp"

namespace notewell::gtk {

void post_notification(const std::string& app_name, const std::string& title,
                       const std::string& body) {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  GVariant* arguments = g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, "", title.c_str(),
                                      body.c_str(), &actions, &hints, -1);
  // Sent without waiting: a missing or refusing notification service is not the page's concern.
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        Variant owned_arguments(static_cast<GVariant*>(data));
        Object<GDBusConnection> bus(g_bus_get_finish(result, nullptr));
        if (!bus) return;
        g_dbus_connection_call(bus.get(), "org.freedesktop.Notifications",
                               "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                               "Notify", owned_arguments.release(), G_VARIANT_TYPE("(u)"),
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
      },
      g_variant_ref_sink(arguments));
}

}  // namespace notewell::gtk
