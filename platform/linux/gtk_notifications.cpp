/*
 * Posts desktop notifications over the session bus without blocking the caller. post_notification
 * puts the request on the heap, fetches the session bus, asks the notification server for its
 * capabilities with a two-second timeout, and only then sends Notify with text that
 * notification_text shapes for those capabilities. Ownership of the pending request passes from
 * callback to callback through the user data pointer. Each step takes the request back into a
 * unique_ptr, so it is freed on every exit.
 */
#include <memory>
#include <vector>

#include "core/notification_text.hpp"
#include "gtk_app_impl.hpp"

namespace notewell::gtk {
namespace {

constexpr gint capabilities_timeout_ms = 2000;

struct PendingNotification {
  std::string app_name;
  std::string title;
  std::string body;
  Object<GDBusConnection> bus;
};

// Collects the server's capability names; a null reply yields an empty list.
std::vector<std::string> read_capabilities(GVariant* reply) {
  std::vector<std::string> capabilities;
  if (reply == nullptr) return capabilities;
  GVariantIter* raw_names = nullptr;
  g_variant_get(reply, "(as)", &raw_names);
  const VariantIter names(raw_names);
  const gchar* name = nullptr;
  while (g_variant_iter_loop(names.get(), "&s", &name)) capabilities.emplace_back(name);
  return capabilities;
}

void send(PendingNotification& pending, const std::vector<std::string>& capabilities) {
  const NotificationText text = notification_text(pending.title, pending.body, capabilities);
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // Notify arguments, in order: the app name, replaces-id 0 (a new notification), an empty icon,
  // the summary and the body, no actions, no hints, and a timeout of -1, which leaves the expiry
  // to the server.
  GVariant* arguments = g_variant_new("(susssasa{sv}i)", pending.app_name.c_str(), 0u, "",
                                      text.title.c_str(), text.body.c_str(), &actions, &hints, -1);
  // No callback is given, so the reply and any error are dropped.
  g_dbus_connection_call(pending.bus.get(), "org.freedesktop.Notifications",
                         "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                         "Notify", arguments, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, nullptr, nullptr);
}

}  // namespace

void post_notification(const std::string& app_name, const std::string& title,
                       const std::string& body) {
  // Sent without waiting: a missing or refusing notification service is not the page's concern.
  // The server's capabilities come first, since some of them read the text as markup.
  auto* pending = new PendingNotification{app_name, title, body, {}};
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PendingNotification> owned(static_cast<PendingNotification*>(data));
        owned->bus.reset(g_bus_get_finish(result, nullptr));
        // Without a session bus nothing is sent; the pending request is freed as owned goes out of
        // scope.
        if (!owned->bus) return;
        GDBusConnection* bus = owned->bus.get();
        // Ownership of the request moves to the capabilities callback through owned.release() in
        // the user data.
        g_dbus_connection_call(
            bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications", "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
            G_DBUS_CALL_FLAGS_NONE, capabilities_timeout_ms, nullptr,
            [](GObject* source, GAsyncResult* answer, gpointer next) {
              std::unique_ptr<PendingNotification> notification(
                  static_cast<PendingNotification*>(next));
              // Without an answer the text is escaped anyway: "&amp;" shown by a plain server
              // is a smaller harm than markup run by one that parses it.
              Variant reply(
                  g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), answer, nullptr));
              const std::vector<std::string> capabilities =
                  reply ? read_capabilities(reply.get()) : std::vector<std::string>{"body-markup"};
              send(*notification, capabilities);
            },
            owned.release());
      },
      pending);
}

}  // namespace notewell::gtk
