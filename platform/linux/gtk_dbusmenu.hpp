#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace notewell::gtk {

// A flat menu exported over com.canonical.dbusmenu, for hosts that draw the menu themselves
// (GNOME's AppIndicator extension; KDE Plasma on a right click). Entries are (id, label), a
// separator being ("", ""); on the bus they are items 1..n under the root item 0. Destroying
// it takes the object off the bus.
class DbusMenu {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;

  // Null when the object cannot be exported (the path is taken).
  static std::unique_ptr<DbusMenu> create(GDBusConnection* connection, const char* path,
                                          Entries entries,
                                          std::function<void(const std::string& id)> on_choice);
  ~DbusMenu();
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

 private:
  DbusMenu(GDBusConnection* connection, Entries entries,
           std::function<void(const std::string&)> on_choice);
  [[nodiscard]] bool known(gint32 item) const;
  GVariant* item_properties(gint32 item) const;
  GVariant* layout(gint32 item, gint32 depth) const;
  // True when the event was for a known item.
  bool handle_event(gint32 item, const gchar* event);

  static void on_method_call(GDBusConnection*, const gchar* sender, const gchar* path,
                             const gchar* interface, const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const gchar* sender, const gchar* path,
                                   const gchar* interface, const gchar* name, GError** error,
                                   gpointer self);

  GDBusConnection* connection_;  // the caller's; outlives the menu
  Entries entries_;
  std::function<void(const std::string&)> on_choice_;
  guint registration_ = 0;
};

}  // namespace notewell::gtk
