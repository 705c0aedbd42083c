#include <fstream>
#include <iterator>

#include "gtk_app_impl.hpp"

namespace notewell::gtk {
namespace {

std::filesystem::path state_file(const App::Impl& app) {
  return app.options.config_dir / std::string(window_state_file_name);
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
    displays.push_back({area.x * scale, area.y * scale, area.width * scale, area.height * scale});
  }
  return displays;
}

gboolean on_configure(GtkWidget*, GdkEvent*, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  App::Impl& app = *window.impl().app;
  const WindowObservation seen = observe(window);
  std::lock_guard lock(app.state_mutex);
  record_observation(app.window_state[window.label()], seen);
  return FALSE;
}

}  // namespace

void load_window_state(App::Impl& app) {
  std::ifstream in(state_file(app), std::ios::binary);
  if (!in) return;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::lock_guard lock(app.state_mutex);
  app.window_state = parse_window_state(text);
}

bool restore_window_state(App::Impl& app, Window& window) {
  std::optional<RestorePlan> plan;
  {
    std::lock_guard lock(app.state_mutex);
    auto found = app.window_state.find(window.label());
    plan = plan_restore(found != app.window_state.end() ? &found->second : nullptr,
                        current_displays());
  }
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
  const WindowObservation seen = observe(window);
  std::lock_guard lock(app.state_mutex);
  record_observation(app.window_state[window.label()], seen);
}

void save_window_state(App::Impl& app) {
  WindowStateMap snapshot;
  {
    std::lock_guard lock(app.state_mutex);
    for (auto& window : app.windows) {
      record_observation(app.window_state[window->label()], observe(*window));
    }
    snapshot = app.window_state;
  }
  std::error_code ignored;
  std::filesystem::create_directories(app.options.config_dir, ignored);
  const std::string text = serialize_window_state(snapshot);
  // Failure to write is ignored: the next start simply uses the configured properties.
  g_file_set_contents(state_file(app).c_str(), text.data(), static_cast<gssize>(text.size()),
                      nullptr);
}

}  // namespace notewell::gtk
