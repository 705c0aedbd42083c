#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "core/shell.hpp"
#include "gtk_dbusmenu.hpp"
#include "gtk_raii.hpp"
#include "gtk_tray_menu.hpp"

namespace notewell::gtk {

// The tray icon as a StatusNotifierItem on the session bus: it owns the bus name
// org.kde.StatusNotifierItem-<pid>-<n>, serves /StatusNotifierItem and registers with the
// StatusNotifierWatcher whenever one is on the bus. Destroying it takes the icon away.
//
// The menu is exported over dbusmenu at /MenuBar and ItemIsMenu is false. GNOME's
// AppIndicator extension opens that menu on a left click as well as a right one (only a double
// click calls Activate), so its first entry, "Show Tray", does what a primary click does. KDE
// Plasma calls Activate on a left click; for the menu it may draw the exported one or call
// ContextMenu, where we pop up our own.
class StatusNotifierItem {
 public:
  // A tray image as A,R,G,B bytes per pixel, row-major.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;
  };
  struct Setup {
    GDBusConnection* connection = nullptr;
    std::string title;  // the application's name
    Image base_image;
    Image alert_image;
    // Also serve the menu automation interface (tests drive the menu through it).
    bool automation = false;
    std::function<void(const TrayEvent&)> on_event;
  };

  static Result<std::unique_ptr<StatusNotifierItem>> create(Setup setup);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // The text beside the image, also in the tooltip; empty for none. When it starts with a
  // count, the image carries that count as a badge (hosts such as KDE show no label).
  void set_label(const std::string& label);
  void set_alert(bool alert);

 private:
  explicit StatusNotifierItem(Setup setup);
  Status export_objects();
  void register_with_watcher();
  GVariant* property(const gchar* name) const;
  GVariant* icon_pixmap() const;
  void emit(const char* signal, GVariant* args = nullptr);
  void on_dbus_menu_choice(const std::string& id);

  static void on_method_call(GDBusConnection*, const gchar* sender, const gchar* path,
                             const gchar* interface, const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static void on_automation_call(GDBusConnection*, const gchar* sender, const gchar* path,
                                 const gchar* interface, const gchar* method, GVariant* parameters,
                                 GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const gchar* sender, const gchar* path,
                                   const gchar* interface, const gchar* name, GError** error,
                                   gpointer self);

  Setup setup_;
  Object<GDBusConnection> connection_;
  std::string bus_name_;
  std::string label_;
  std::string badge_;  // drawn into the image; empty for none
  bool alert_ = false;
  bool name_owned_ = false;
  bool watcher_present_ = false;
  guint item_registration_ = 0;
  guint automation_registration_ = 0;
  guint name_owner_ = 0;
  guint watcher_watch_ = 0;
  TrayMenu menu_;
  std::unique_ptr<DbusMenu> dbus_menu_;
};

}  // namespace notewell::gtk
