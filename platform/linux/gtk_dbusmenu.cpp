/*
 * Publishes a flat menu on the session bus under the D-Bus menu interface. Item 0 is the root and
 * items 1 to n are the entries in order; an entry with an empty id becomes a separator, and any
 * other is a labelled, enabled, visible item. Method calls arrive through on_method_call, which
 * checks ids with known, builds answers from item_properties and layout, and for click events
 * replies and flushes before calling on_choice with the entry's id. Unregistration happens in the
 * destructor, so the object's lifetime bounds the exported menu.
 */
#include "gtk_dbusmenu.hpp"

#include <string_view>

#include "gtk_raii.hpp"

namespace notewell::gtk {
namespace {

constexpr const char* menu_interface = "com.canonical.dbusmenu";

// Introspection data for the served interface, parsed once by menu_interface_info.
constexpr const char* menu_xml = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/><arg name="parent" type="i"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg name="id" type="i"/><arg name="timestamp" type="u"/>
    </signal>
  </interface>
</node>)xml";

// The layout never changes while the menu exists.
constexpr guint32 layout_revision = 1;

GDBusInterfaceInfo* menu_interface_info() {
  // Parsed on first use and kept for the life of the process; the XML holds one interface, taken
  // at index 0.
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(menu_xml, nullptr);
  return node->interfaces[0];
}

void return_invalid_item(GDBusMethodInvocation* invocation, gint32 item) {
  // Unknown ids get the standard invalid-arguments error naming the item.
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                             ("no menu item " + std::to_string(item)).c_str());
}

}  // namespace

DbusMenu::DbusMenu(GDBusConnection* connection, Entries entries,
                   std::function<void(const std::string&)> on_choice)
    : connection_(connection), entries_(std::move(entries)), on_choice_(std::move(on_choice)) {}

std::unique_ptr<DbusMenu> DbusMenu::create(GDBusConnection* connection, const char* path,
                                           Entries entries,
                                           std::function<void(const std::string& id)> on_choice) {
  // No set_property slot: every property is read-only.
  static const GDBusInterfaceVTable vtable{&on_method_call, &on_get_property, nullptr, {}};
  std::unique_ptr<DbusMenu> menu(
      new DbusMenu(connection, std::move(entries), std::move(on_choice)));
  // The menu itself is the user data of every call, so it must not move; it lives on the heap
  // behind the unique_ptr.
  menu->registration_ = g_dbus_connection_register_object(connection, path, menu_interface_info(),
                                                          &vtable, menu.get(), nullptr, nullptr);
  // On failure the menu is destroyed with registration_ still 0, so its destructor unregisters
  // nothing.
  if (menu->registration_ == 0) return nullptr;
  return menu;
}

DbusMenu::~DbusMenu() {
  if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
}

bool DbusMenu::known(gint32 item) const {
  // Ids run from 0, the root, to the entry count: with 3 entries, 0 to 3 are known while 4 and -1
  // are not.
  return item >= 0 && static_cast<std::size_t>(item) <= entries_.size();
}

GVariant* DbusMenu::item_properties(gint32 item) const {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  // The root only announces that it has a submenu.
  if (item == 0) {
    g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
  } else {
    // Entry ids are shifted by one, so item 1 is entries_[0].
    const auto& [id, label] = entries_[static_cast<std::size_t>(item - 1)];
    if (id.empty()) {
      g_variant_builder_add(&properties, "{sv}", "type", g_variant_new_string("separator"));
    } else {
      g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string(label.c_str()));
      g_variant_builder_add(&properties, "{sv}", "enabled", g_variant_new_boolean(TRUE));
      g_variant_builder_add(&properties, "{sv}", "visible", g_variant_new_boolean(TRUE));
    }
  }
  // The returned variant is floating; callers either pass it into a builder or sink it.
  return g_variant_builder_end(&properties);
}

GVariant* DbusMenu::layout(gint32 item, gint32 depth) const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  // Depth -1 is everything; only the root has children.
  if (item == 0 && depth != 0) {
    // Each child gets one less depth; with depth 1 the entries come with no children, and entries
    // never have children at any depth.
    for (gint32 child = 1; static_cast<std::size_t>(child) <= entries_.size(); ++child) {
      g_variant_builder_add(&children, "v", layout(child, depth - 1));
    }
  }
  // @a{sv} embeds the properties variant and &children ends the builder into the av slot.
  return g_variant_new("(i@a{sv}av)", item, item_properties(item), &children);
}

bool DbusMenu::handle_event(gint32 item, const gchar* event) {
  if (!known(item)) return false;
  if (item != 0 && std::string_view(event) == "clicked") {
    const std::string id = entries_[static_cast<std::size_t>(item - 1)].first;
    if (!id.empty()) on_choice_(id);
  }
  return true;
}

void DbusMenu::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* method, GVariant* parameters,
                              GDBusMethodInvocation* invocation, gpointer self) {
  auto& menu = *static_cast<DbusMenu*>(self);
  const std::string_view name(method);
  if (name == "GetLayout") {
    gint32 parent = 0;
    gint32 depth = 0;
    // The requested property names are not read; every item reports all its properties.
    g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
    if (!menu.known(parent)) return return_invalid_item(invocation, parent);
    // The revision is always layout_revision, since the layout never changes.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", layout_revision, menu.layout(parent, depth)));
  } else if (name == "GetGroupProperties") {
    GVariantIter* raw_ids = nullptr;
    g_variant_get(parameters, "(ai@as)", &raw_ids, nullptr);
    const VariantIter ids(raw_ids);
    GVariantBuilder found;
    g_variant_builder_init(&found, G_VARIANT_TYPE("a(ia{sv})"));
    gint32 item = 0;
    // No ids asks for every item.
    if (g_variant_iter_n_children(ids.get()) == 0) {
      // Runs from the root up to the last entry, stopping at the first unknown id.
      for (gint32 each = 0; menu.known(each); ++each) {
        g_variant_builder_add(&found, "(i@a{sv})", each, menu.item_properties(each));
      }
    }
    // Requested ids that are not known are left out without an error.
    while (g_variant_iter_next(ids.get(), "i", &item)) {
      if (menu.known(item)) {
        g_variant_builder_add(&found, "(i@a{sv})", item, menu.item_properties(item));
      }
    }
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&found)));
  } else if (name == "GetProperty") {
    gint32 item = 0;
    const gchar* property = nullptr;
    g_variant_get(parameters, "(i&s)", &item, &property);
    if (!menu.known(item)) return return_invalid_item(invocation, item);
    // The floating result is sunk so the Variant wrapper owns and frees it.
    const Variant properties(g_variant_ref_sink(menu.item_properties(item)));
    GVariant* value = g_variant_lookup_value(properties.get(), property, nullptr);
    // A name the item lacks, such as label on a separator, is answered with an error.
    if (value == nullptr) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such property");
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
  } else if (name == "Event") {
    gint32 item = 0;
    const gchar* event = nullptr;
    // The event data and timestamp are not read.
    g_variant_get(parameters, "(i&svu)", &item, &event, nullptr, nullptr);
    if (!menu.known(item)) return return_invalid_item(invocation, item);
    // The answer goes out first: "Quit" ends the process at once.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Flushing pushes the reply onto the bus before a handler may end the process.
    g_dbus_connection_flush_sync(menu.connection_, nullptr, nullptr);
    // Its result is not needed here, since known was already checked.
    menu.handle_event(item, event);
  } else if (name == "EventGroup") {
    GVariantIter* raw_events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &raw_events);
    const VariantIter events(raw_events);
    GVariantBuilder unknown;
    g_variant_builder_init(&unknown, G_VARIANT_TYPE("ai"));
    // Accepted events are collected first so the reply can go out before any of them is handled;
    // their names are copied into strings.
    std::vector<std::pair<gint32, std::string>> accepted;
    gint32 item = 0;
    const gchar* event = nullptr;
    while (g_variant_iter_next(events.get(), "(i&svu)", &item, &event, nullptr, nullptr)) {
      if (menu.known(item)) {
        accepted.emplace_back(item, event);
      } else {
        g_variant_builder_add(&unknown, "i", item);
      }
    }
    // The reply lists only the unknown ids.
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@ai)", g_variant_builder_end(&unknown)));
    g_dbus_connection_flush_sync(menu.connection_, nullptr, nullptr);
    for (const auto& [each, name_of_event] : accepted)
      menu.handle_event(each, name_of_event.c_str());
  } else if (name == "AboutToShow") {
    gint32 item = 0;
    g_variant_get(parameters, "(i)", &item);
    if (!menu.known(item)) return return_invalid_item(invocation, item);
    // Nothing needs updating before a show, because the layout is fixed.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (name == "AboutToShowGroup") {
    GVariantIter* raw_ids = nullptr;
    g_variant_get(parameters, "(ai)", &raw_ids);
    const VariantIter ids(raw_ids);
    GVariantBuilder unknown;
    g_variant_builder_init(&unknown, G_VARIANT_TYPE("ai"));
    gint32 item = 0;
    while (g_variant_iter_next(ids.get(), "i", &item)) {
      if (!menu.known(item)) g_variant_builder_add(&unknown, "i", item);
    }
    // No item ever needs an update; unknown ids are returned in the second array.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                  g_variant_builder_end(&unknown)));
  } else {
    // Any other method name gets the unknown-method error.
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

GVariant* DbusMenu::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* name, GError** error, gpointer) {
  // Fixed values for the interface's read-only properties; the icon theme path is an empty list.
  const std::string_view property(name);
  if (property == "Version") return g_variant_new_uint32(3);
  if (property == "TextDirection") return g_variant_new_string("ltr");
  if (property == "Status") return g_variant_new_string("normal");
  if (property == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  // An unknown name sets a D-Bus unknown-property error and returns null.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
  return nullptr;
}

}  // namespace notewell::gtk
