/*
 * Exports the tray icon as a StatusNotifierItem under a unique bus name: the item interface at
 * /StatusNotifierItem, the test interface there too when automation is on, and a dbusmenu at
 * /MenuBar. Registering with the watcher needs both the bus name and a watcher on the bus, so
 * whichever of the two bus callbacks comes second sends it, and a watcher that comes back triggers
 * it again. Hosts read state through on_get_property, while set_label and set_alert change the
 * fields behind those properties and emit the signals hosts reload on. Clicks, popup choices,
 * dbusmenu choices and "Show Tray" all reach the one on_event handler as TrayEvents.
 */
#include "gtk_tray_item.hpp"

#include <unistd.h>

#include <string_view>

#include "core/tray_badge.hpp"

namespace notewell::gtk {
namespace {

constexpr const char* item_path = "/StatusNotifierItem";
constexpr const char* item_interface = "org.kde.StatusNotifierItem";
constexpr const char* menu_path = "/MenuBar";
// This id goes first in the dbusmenu, and on_dbus_menu_choice turns it into a primary click
// instead of passing it on.
constexpr const char* show_tray_id = "tray";
constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* watcher_path = "/StatusNotifierWatcher";

constexpr const char* item_xml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="XAyatanaLabel" type="s" access="read"/>
    <property name="XAyatanaLabelGuide" type="s" access="read"/>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <signal name="XAyatanaNewLabel">
      <arg name="label" type="s"/><arg name="guide" type="s"/>
    </signal>
  </interface>
</node>)xml";

// Only with --automation: lets a test read and choose the entries of the menu it opened
// with ContextMenu, which it could otherwise reach only with real pointer input.
constexpr const char* automation_xml = R"xml(<node>
  <interface name="app.notewell.TrayMenuAutomation">
    <method name="MenuEntries"><arg name="entries" type="a(ss)" direction="out"/></method>
    <method name="ChooseMenuEntry"><arg name="id" type="s" direction="in"/></method>
  </interface>
</node>)xml";

using NodeInfo = Owned<GDBusNodeInfo, g_dbus_node_info_unref>;

// Parsed once; the documents are ours and valid, so the result is never null.
GDBusInterfaceInfo* item_interface_info() {
  // The function-local static parses the document on first use and keeps it for the process.
  // interfaces[0] is the only interface each document declares.
  static const NodeInfo node(g_dbus_node_info_new_for_xml(item_xml, nullptr));
  return node->interfaces[0];
}

GDBusInterfaceInfo* automation_interface_info() {
  static const NodeInfo node(g_dbus_node_info_new_for_xml(automation_xml, nullptr));
  return node->interfaces[0];
}

// For example, process 4321 creating its second item gets "org.kde.StatusNotifierItem-4321-2". The
// counter keeps names unique within the process, so an item made after remove() never asks for a
// name an earlier one held.
std::string next_bus_name() {
  static int created = 0;
  return std::string(item_interface) + "-" + std::to_string(getpid()) + "-" +
         std::to_string(++created);
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(Setup setup)
    : setup_(std::move(setup)),
      connection_(G_DBUS_CONNECTION(g_object_ref(setup_.connection))),
      bus_name_(next_bus_name()),
      menu_([this](const std::string& id) {
        setup_.on_event(TrayEvent{.kind = TrayEventKind::menu, .menu_id = id, .rect = {}});
      }) {}

Result<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::create(Setup setup) {
  // The constructor is private. When exporting fails, the error is returned and the item dropped,
  // and its destructor undoes whatever was already registered.
  std::unique_ptr<StatusNotifierItem> item(new StatusNotifierItem(std::move(setup)));
  if (Status exported = item->export_objects(); !exported) return exported.error();
  return item;
}

Status StatusNotifierItem::export_objects() {
  // There is no set_property entry, since every property is declared read-only.
  static const GDBusInterfaceVTable item_vtable{&on_method_call, &on_get_property, nullptr, {}};
  static const GDBusInterfaceVTable automation_vtable{&on_automation_call, nullptr, nullptr, {}};
  ErrorSlot error;
  item_registration_ =
      g_dbus_connection_register_object(connection_.get(), item_path, item_interface_info(),
                                        &item_vtable, this, nullptr, error.out());
  if (item_registration_ == 0) {
    return Error{std::string("cannot export the tray icon: ") + error.take()->message};
  }
  if (setup_.automation) {
    // The test interface uses the same object path as the item, and both tables receive this as
    // user data.
    automation_registration_ =
        g_dbus_connection_register_object(connection_.get(), item_path, automation_interface_info(),
                                          &automation_vtable, this, nullptr, error.out());
    if (automation_registration_ == 0) {
      return Error{std::string("cannot export the tray automation: ") + error.take()->message};
    }
  }
  // The dbusmenu puts "Show Tray" and a separator ahead of the popup menu's own entries. The
  // separator is the same empty pair that TrayMenu's layout uses for one, so both menus share the
  // same ids.
  DbusMenu::Entries entries{{show_tray_id, "Show Tray"}, {"", ""}};
  for (auto& entry : menu_.entries()) entries.push_back(std::move(entry));
  dbus_menu_ = DbusMenu::create(connection_.get(), menu_path, std::move(entries),
                                [this](const std::string& id) { on_dbus_menu_choice(id); });
  if (!dbus_menu_) return Error{"cannot export the tray menu"};
  // Losing the name clears name_owned_, so a watcher that appears meanwhile does not get a name
  // this item no longer holds.
  name_owner_ = g_bus_own_name_on_connection(
      connection_.get(), bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer self) {
        auto& item = *static_cast<StatusNotifierItem*>(self);
        item.name_owned_ = true;
        if (item.watcher_present_) item.register_with_watcher();
      },
      [](GDBusConnection*, const gchar*, gpointer self) {
        static_cast<StatusNotifierItem*>(self)->name_owned_ = false;
      },
      this, nullptr);
  // A watcher that starts later (a panel restart, a session that brings its host up late)
  // still gets the icon: every appearance is a new registration.
  watcher_watch_ = g_bus_watch_name_on_connection(
      connection_.get(), watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
        auto& item = *static_cast<StatusNotifierItem*>(self);
        item.watcher_present_ = true;
        if (item.name_owned_) item.register_with_watcher();
      },
      [](GDBusConnection*, const gchar*, gpointer self) {
        // Vanishing clears the flag, so the watcher's next appearance registers the name anew.
        static_cast<StatusNotifierItem*>(self)->watcher_present_ = false;
      },
      this, nullptr);
  return ok_status();
}

StatusNotifierItem::~StatusNotifierItem() {
  // The name watch and ownership, whose callbacks hold this, are stopped before the members they
  // touch are destroyed. Any handle still 0 from a failed or skipped step is passed over.
  dbus_menu_.reset();
  if (watcher_watch_ != 0) g_bus_unwatch_name(watcher_watch_);
  if (name_owner_ != 0) g_bus_unown_name(name_owner_);
  if (automation_registration_ != 0) {
    g_dbus_connection_unregister_object(connection_.get(), automation_registration_);
  }
  if (item_registration_ != 0) {
    g_dbus_connection_unregister_object(connection_.get(), item_registration_);
  }
}

void StatusNotifierItem::register_with_watcher() {
  // Nothing to do with the answer: a watcher that refuses simply shows no icon.
  g_dbus_connection_call(connection_.get(), watcher_name, watcher_path, watcher_name,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void StatusNotifierItem::on_dbus_menu_choice(const std::string& id) {
  if (id != show_tray_id) {
    // Calling a copy keeps the handler alive even if it removes the tray, which destroys this item
    // and its setup_ during the call.
    const auto on_event = setup_.on_event;
    on_event(TrayEvent{.kind = TrayEventKind::menu, .menu_id = id, .rect = {}});
    return;
  }
  // The menu tells us no position: the pointer, just off the chosen entry next to the icon,
  // stands in for the click, in physical pixels as the hosts send them.
  gint x = 0;
  gint y = 0;
  // Without a display the click is reported at (0, 0).
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr) {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    GdkScreen* screen = nullptr;
    gdk_device_get_position(pointer, &screen, &x, &y);
    const int scale = gdk_window_get_scale_factor(
        gdk_screen_get_root_window(gdk_display_get_default_screen(display)));
    // This turns logical pointer coordinates into physical ones. At scale 2 a pointer at (600, 10)
    // is reported as (1200, 20), which TrayMenu::pop_up divides back.
    x *= scale;
    y *= scale;
  }
  const auto on_event = setup_.on_event;
  on_event(TrayEvent{.kind = TrayEventKind::primary_click, .menu_id = {}, .rect = {x, y, 0, 0}});
}

void StatusNotifierItem::set_label(const std::string& label) {
  // An unchanged label emits nothing, so hosts do not reload for a repeated title.
  if (label == label_) return;
  const std::string badge_before = badge_;
  label_ = label;
  // A label without a leading count is passed to badge_text as count 0.
  badge_ = tray::badge_text(tray::count_in_title(label_).value_or(0));
  // Label and guide both get the label text, the same pair the XAyatanaLabel and
  // XAyatanaLabelGuide properties return.
  emit("XAyatanaNewLabel", g_variant_new("(ss)", label_.c_str(), label_.c_str()));
  emit("NewToolTip");
  // The pixmap depends only on alert_ and badge_, so NewIcon is sent only when one of them
  // changes.
  if (badge_ != badge_before) emit("NewIcon");
}

void StatusNotifierItem::set_alert(bool alert) {
  if (alert == alert_) return;
  alert_ = alert;
  emit("NewIcon");
}

void StatusNotifierItem::emit(const char* signal, GVariant* args) {
  // A null destination broadcasts the signal rather than sending it to one peer.
  g_dbus_connection_emit_signal(connection_.get(), nullptr, item_path, item_interface, signal, args,
                                nullptr);
}

GVariant* StatusNotifierItem::property(const gchar* name) const {
  const std::string_view property(name);
  if (property == "Category") return g_variant_new_string("ApplicationStatus");
  if (property == "Id") return g_variant_new_string("tray");
  if (property == "Title") return g_variant_new_string(setup_.title.c_str());
  if (property == "Status") return g_variant_new_string("Active");
  if (property == "WindowId") return g_variant_new_int32(0);
  // Empty names leave IconPixmap as the only source of the icon.
  if (property == "IconThemePath" || property == "IconName") return g_variant_new_string("");
  if (property == "IconPixmap") return icon_pixmap();
  if (property == "ToolTip") {
    // The tooltip has no icon name and an empty pixmap list. Its title is the app name and its
    // text the current label.
    return g_variant_new("(s@a(iiay)ss)", "",
                         g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                         setup_.title.c_str(), label_.c_str());
  }
  if (property == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (property == "Menu") return g_variant_new_object_path(menu_path);
  if (property == "XAyatanaLabel" || property == "XAyatanaLabelGuide") {
    return g_variant_new_string(label_.c_str());
  }
  // An unknown name returns null, which on_get_property turns into an UnknownProperty error.
  return nullptr;
}

GVariant* StatusNotifierItem::icon_pixmap() const {
  const Image& image = alert_ ? setup_.alert_image : setup_.base_image;
  // The badge is drawn onto a copy, so the stored images stay unbadged and a new count always
  // starts from a clean image.
  std::vector<std::uint8_t> argb = image.argb;
  tray::draw_badge(argb, image.width, image.height, badge_);
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  // The array holds one pixmap, at the decoded image's own size.
  g_variant_builder_add(&pixmaps, "(ii@ay)", image.width, image.height,
                        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(),
                                                  sizeof(std::uint8_t)));
  return g_variant_builder_end(&pixmaps);
}

GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const gchar*, const gchar*,
                                              const gchar*, const gchar* name, GError** error,
                                              gpointer self) {
  GVariant* value = static_cast<StatusNotifierItem*>(self)->property(name);
  if (value == nullptr) {
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
  }
  return value;
}

void StatusNotifierItem::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                        const gchar* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer self) {
  auto& item = *static_cast<StatusNotifierItem*>(self);
  const std::string_view name(method);
  // Scroll's arguments are (is), not (ii), so it is answered and ignored before the x, y parse
  // below.
  if (name == "Scroll") {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  gint32 x = 0;
  gint32 y = 0;
  g_variant_get(parameters, "(ii)", &x, &y);
  // The call is answered before any work, so the host is not kept waiting while the popup opens or
  // the handler runs.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // The host tells us where it was clicked, not the icon's bounds: the click point stands in
  // for the icon, as a rectangle of no size.
  TrayEvent event{
      .kind = name == "Activate" ? TrayEventKind::primary_click : TrayEventKind::secondary_click,
      .menu_id = {},
      .rect = {x, y, 0, 0}};
  if (name == "ContextMenu") item.menu_.pop_up(x, y);
  // This copies the handler as in on_dbus_menu_choice, so the handler may destroy this item.
  const auto on_event = item.setup_.on_event;
  on_event(event);
}

void StatusNotifierItem::on_automation_call(GDBusConnection*, const gchar*, const gchar*,
                                            const gchar*, const gchar* method, GVariant* parameters,
                                            GDBusMethodInvocation* invocation, gpointer self) {
  auto& item = *static_cast<StatusNotifierItem*>(self);
  // Both methods need the menu that a ContextMenu call opened. Otherwise the caller gets a Failed
  // error.
  if (!item.menu_.is_shown()) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                               "the tray menu is not shown");
    return;
  }
  if (std::string_view(method) == "MenuEntries") {
    GVariantBuilder entries;
    g_variant_builder_init(&entries, G_VARIANT_TYPE("a(ss)"));
    // Separators appear as pairs of empty strings, in menu order.
    for (const auto& [id, label] : item.menu_.entries()) {
      g_variant_builder_add(&entries, "(ss)", id.c_str(), label.c_str());
    }
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@a(ss))", g_variant_builder_end(&entries)));
    return;
  }
  const gchar* id = nullptr;
  g_variant_get(parameters, "(&s)", &id);
  const std::string chosen(id);
  // has_entry rejects empty ids, so a separator cannot be chosen this way.
  if (!item.menu_.has_entry(chosen)) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                               ("no menu entry " + chosen).c_str());
    return;
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // "Quit" ends the process at once: the answer has to be on the wire first.
  g_dbus_connection_flush_sync(item.connection_.get(), nullptr, nullptr);
  item.menu_.choose(chosen);
}

}  // namespace notewell::gtk
