#include <fstream>
#include <iterator>

#include "gtk_app_impl.hpp"

namespace notewell::gtk {
namespace {

std::filesystem::path state_file(const App::Impl& app) {
  return app.options().config_dir / std::string(window_state_file_name);
}

WindowObservation observe(Window& window) {
  GtkWindow* native = window.impl().window;
  WindowObservation seen;
  int width = 0;
  int height = 0;
  gtk_window_get_size(native, &width, &height);
  int x = 0;
  int y = 0;
  gtk_window_get_position(native, &x, &y);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(native));
  seen.width = width;
  seen.height = height;
  seen.x = x * scale;
  seen.y = y * scale;
  seen.maximized = gtk_window_is_maximized(native);
  seen.visible = gtk_widget_get_visible(GTK_WIDGET(native));
  seen.decorated = gtk_window_get_decorated(native);
  seen.fullscreen = window.impl().fullscreen;
  return seen;
}

std::vector<DisplayRect> current_displays() {
  std::vector<DisplayRect> displays;
  GdkDisplay* display = gdk_display_get_default();
  const int count = display != nullptr ? gdk_display_get_n_monitors(display) : 0;
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    displays.push_back(
        {area.x * scale, area.y * scale, area.width * scale, area.height * scale, scale});
  }
  return displays;
}

// How long the geometry must stay still before the file is written: a drag or resize sends
// a stream of events, and one write at its end is enough.
constexpr guint settle_ms = 1000;

gboolean on_settled(gpointer data) {
  auto& app = *static_cast<App::Impl*>(data);
  app.window_states().save_started();
  save_window_state(app);
  return G_SOURCE_REMOVE;
}

void save_when_settled(App::Impl& app) {
  app.window_states().save_after(settle_ms, on_settled, &app);
}

void observe_and_schedule(Window& window) {
  App::Impl& app = *window.impl().app;
  app.window_states().observe(window.label(), observe(window));
  save_when_settled(app);
}

gboolean on_configure(GtkWidget*, GdkEvent*, gpointer data) {
  observe_and_schedule(*static_cast<Window*>(data));
  return FALSE;
}

gboolean on_state_changed(GtkWidget*, GdkEventWindowState*, gpointer data) {
  observe_and_schedule(*static_cast<Window*>(data));
  return FALSE;
}

void on_visibility_changed(GtkWidget*, gpointer data) {
  observe_and_schedule(*static_cast<Window*>(data));
}

}  // namespace

void load_window_state(App::Impl& app) {
  std::ifstream in(state_file(app), std::ios::binary);
  if (!in) return;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  app.window_states().replace(parse_window_state(text));
}

bool restore_window_state(App::Impl& app, Window& window) {
  const std::optional<WindowRecord> recorded = app.window_states().recorded(window.label());
  const WindowDefinition& definition = window.impl().definition;
  const std::optional<RestorePlan> plan =
      plan_restore(recorded ? &*recorded : nullptr, current_displays(),
                   {.visible = definition.visible,
                    .decorated = true,
                    .quiet_start = app.options().started_at_login});
  if (!plan) return false;
  GtkWindow* native = window.impl().window;
  gtk_window_set_decorated(native, plan->decorated ? TRUE : FALSE);
  if (plan->size) {
    gtk_window_resize(native, static_cast<int>(plan->size->first),
                      static_cast<int>(plan->size->second));
  }
  if (plan->position) {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(native));
    gtk_window_move(native, plan->position->first / scale, plan->position->second / scale);
  }
  if (plan->maximize) gtk_window_maximize(native);
  if (plan->fullscreen) gtk_window_fullscreen(native);
  if (plan->visible) {
    window.show();
  } else {
    window.hide();
  }
  return true;
}

void track_window_state(App::Impl& app, Window& window) {
  GtkWidget* widget = GTK_WIDGET(window.impl().window);
  g_signal_connect(widget, "configure-event", G_CALLBACK(on_configure), &window);
  g_signal_connect(widget, "window-state-event", G_CALLBACK(on_state_changed), &window);
  g_signal_connect(widget, "show", G_CALLBACK(on_visibility_changed), &window);
  g_signal_connect(widget, "hide", G_CALLBACK(on_visibility_changed), &window);
  app.window_states().observe(window.label(), observe(window));
}

void save_window_state(App::Impl& app) {
  WindowStateBook& book = app.window_states();
  book.cancel_save();
  for (const auto& window : app.windows()) book.observe(window->label(), observe(*window));
  const WindowStateMap snapshot = book.snapshot();
  std::error_code ignored;
  std::filesystem::create_directories(app.options().config_dir, ignored);
  const std::string text = serialize_window_state(snapshot);
  // Failure to write is ignored: the next start simply uses the configured properties.
  g_file_set_contents(state_file(app).c_str(), text.data(), static_cast<gssize>(text.size()),
                      nullptr);
}

}  // namespace notewell::gtk
