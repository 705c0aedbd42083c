#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "core/result.hpp"
#include "core/shell.hpp"
#include "gtk_raii.hpp"
#include "gtk_tray_menu.hpp"

namespace notewell::gtk {

// The tray icon as a StatusNotifierItem on the session bus: it owns the bus name
// org.kde.StatusNotifierItem-<pid>-<n>, serves /StatusNotifierItem and registers with the
// StatusNotifierWatcher whenever one is on the bus. Destroying it takes the icon away.
//
// No dbusmenu is exported and ItemIsMenu is false. With a dbusmenu, GNOME's AppIndicator
// extension opens that menu on a left click and the click never reaches us. Without one, KDE
// Plasma calls Activate on a left click and ContextMenu on a right click, and we pop up our
// own menu; GNOME's extension calls Activate on a left double click (and, with no menu to
// show, does nothing on a right click).
class StatusNotifierItem {
 public:
  struct Setup {
    GDBusConnection* connection = nullptr;
    std::string title;     // the application's name
    Variant base_pixmap;   // a(iiay)
    Variant alert_pixmap;  // a(iiay)
    // Also serve the menu automation interface (tests drive the menu through it).
    bool automation = false;
    std::function<void(const TrayEvent&)> on_event;
  };

  static Result<std::unique_ptr<StatusNotifierItem>> create(Setup setup);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // The text beside the image; empty for none.
  void set_label(const std::string& label);
  void set_alert(bool alert);

 private:
  explicit StatusNotifierItem(Setup setup);
  Status export_objects();
  void register_with_watcher();
  GVariant* property(const gchar* name) const;
  void emit(const char* signal, GVariant* args = nullptr);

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
  bool alert_ = false;
  bool name_owned_ = false;
  bool watcher_present_ = false;
  guint item_registration_ = 0;
  guint automation_registration_ = 0;
  guint name_owner_ = 0;
  guint watcher_watch_ = 0;
  TrayMenu menu_;
};

}  // namespace notewell::gtk
