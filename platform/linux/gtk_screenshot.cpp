#include <cairo.h>

#include <iostream>

#include "gtk_app_impl.hpp"

namespace notewell::gtk {
namespace {

constexpr guint settle_ms = 800;  // lets the page hydrate and fonts settle before the picture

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

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), data);
  g_object_set_data(G_OBJECT(view), "notewell-app", data);
  g_timeout_add(
      settle_ms,
      [](gpointer view_pointer) -> gboolean {
        auto* web_view = WEBKIT_WEB_VIEW(view_pointer);
        webkit_web_view_get_snapshot(web_view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                     WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, on_snapshot,
                                     g_object_get_data(G_OBJECT(web_view), "notewell-app"));
        return G_SOURCE_REMOVE;
      },
      view);
}

}  // namespace

void schedule_screenshot(App::Impl& app, Window& main_window) {
  g_signal_connect(main_window.impl().view, "load-changed", G_CALLBACK(on_load_changed), &app);
}

}  // namespace notewell::gtk
