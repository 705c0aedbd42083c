#include <cairo.h>

#include <iostream>

#include "gtk_app_impl.hpp"

namespace notewell::gtk {
namespace {

// The picture is taken once the page has been quiet for a while after its last load: long
// enough to hydrate and draw its fonts, and, when the shell signs itself in through a link,
// to reload and show what the first sync brought.
constexpr guint settle_ms = 800;
constexpr guint settle_after_sign_in_ms = 4000;

struct PendingShot {
  App::Impl* app;
  WebKitWebView* view;
  guint timer = 0;
};

void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto& app = *static_cast<App::Impl*>(data);
  ErrorSlot error;
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, error.out());
  if (surface == nullptr ||
      cairo_surface_write_to_png(surface, app.options.screenshot.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::cerr << "notewell: could not save the screenshot to " << app.options.screenshot << '\n';
  } else {
    std::cout << app.options.screenshot.string() << std::endl;
  }
  if (surface != nullptr) cairo_surface_destroy(surface);
  app.end_orderly();
}

gboolean take_shot(gpointer data) {
  auto& pending = *static_cast<PendingShot*>(data);
  pending.timer = 0;
  g_signal_handlers_disconnect_by_data(pending.view, data);
  webkit_web_view_get_snapshot(pending.view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, on_snapshot, pending.app);
  return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto& pending = *static_cast<PendingShot*>(data);
  if (pending.timer != 0) g_source_remove(pending.timer);
  const guint wait =
      pending.app->options.links_after_load.empty() ? settle_ms : settle_after_sign_in_ms;
  pending.timer = g_timeout_add(wait, take_shot, data);
}

}  // namespace

void schedule_screenshot(App::Impl& app, Window& main_window) {
  // Lives as long as the process: the shell ends right after the picture.
  auto* pending = new PendingShot{&app, main_window.impl().view};
  g_signal_connect(main_window.impl().view, "load-changed", G_CALLBACK(on_load_changed), pending);
}

}  // namespace notewell::gtk
