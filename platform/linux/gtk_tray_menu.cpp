/*
 * Builds the tray's GTK popup menu (Dashboard, a separator, Quit) and reports a chosen entry by
 * its id through on_choice_. pop_up opens the menu at a point that came over the bus. entries,
 * has_entry and choose let automation read and pick entries, and choose works only while the menu
 * is mapped. entries_ keeps the id, label and widget of every row in menu order, separators
 * included.
 */
#include "gtk_tray_menu.hpp"

#include <algorithm>

#include "gtk_raii.hpp"

namespace notewell::gtk {

TrayMenu::TrayMenu(std::function<void(const std::string& id)> on_choice)
    : on_choice_(std::move(on_choice)), menu_(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))) {
  const std::pair<const char*, const char*> layout[] = {
      {"dashboard", "Dashboard..."}, {"", ""}, {"quit", "Quit"}};
  for (const auto& [id, label] : layout) {
    // An empty id marks a separator, and only real entries get an activate handler.
    const bool separator = *id == '\0';
    GtkWidget* item =
        separator ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(label);
    if (!separator) g_signal_connect(item, "activate", G_CALLBACK(on_activate), this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), item);
    entries_.push_back({id, label, item});
  }
  gtk_widget_show_all(menu_.get());
}

void TrayMenu::pop_up(int x, int y) {
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
  const int scale = gdk_window_get_scale_factor(root);
  // Bus coordinates are physical pixels. At scale 2, the point (1200, 20) opens the menu at (600,
  // 10).
  const GdkRectangle at{x / scale, y / scale, 1, 1};
  // The request came over the bus, not as an input event: the menu still needs one to know
  // which pointer to grab.
  Owned<GdkEvent, gdk_event_free> trigger(gdk_event_new(GDK_BUTTON_PRESS));
  // The event holds its own reference to the root window, which is released when gdk_event_free
  // frees the event.
  trigger->button.window = GDK_WINDOW(g_object_ref(root));
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = GDK_BUTTON_SECONDARY;
  trigger->button.x_root = at.x;
  trigger->button.y_root = at.y;
  gdk_event_set_device(trigger.get(), gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
  gtk_menu_popup_at_rect(GTK_MENU(menu_.get()), root, &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger.get());
}

bool TrayMenu::is_shown() const { return gtk_widget_get_mapped(menu_.get()) != FALSE; }

std::vector<std::pair<std::string, std::string>> TrayMenu::entries() const {
  std::vector<std::pair<std::string, std::string>> shown;
  for (const Entry& entry : entries_) shown.emplace_back(entry.id, entry.label);
  return shown;
}

const TrayMenu::Entry* TrayMenu::find(const std::string& id) const {
  // Empty ids belong to separators, so they never match.
  if (id.empty()) return nullptr;
  const auto entry =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  return entry == entries_.end() ? nullptr : &*entry;
}

bool TrayMenu::has_entry(const std::string& id) const { return find(id) != nullptr; }

bool TrayMenu::choose(const std::string& id) {
  const Entry* entry = find(id);
  // Choosing fails on an unknown id or a closed menu. Activating with force-deactivate also closes
  // the menu.
  if (entry == nullptr || !is_shown()) return false;
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu_.get()), entry->item, TRUE);
  return true;
}

void TrayMenu::on_activate(GtkMenuItem* item, gpointer self) {
  auto& menu = *static_cast<TrayMenu*>(self);
  for (const Entry& entry : menu.entries_) {
    // The activated widget is matched back to its entry to report that entry's id.
    if (entry.item == GTK_WIDGET(item)) menu.on_choice_(entry.id);
  }
}

}  // namespace notewell::gtk
