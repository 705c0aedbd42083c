#include <cairo.h>

#include <iostream>

#include "gtk_app_impl.hpp"

namespace notewell::gtk {
namespace {

// The main page reports its first painted screen; one that never does (a broken page, a sync
// that hangs) still gets its picture, taken as the window is, after this long.
constexpr guint painted_timeout_s = 30;

struct PendingShot {
  App::Impl* app;
  WebKitWebView* view;
  guint timer = 0;
  bool taken = false;
};

// One picture per process: the shell ends right after it.
PendingShot* pending_shot = nullptr;

void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto& app = *static_cast<App::Impl*>(data);
  ErrorSlot error;
  const Owned<cairo_surface_t, cairo_surface_destroy> surface(
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, error.out()));
  if (!surface || cairo_surface_write_to_png(surface.get(), app.options().screenshot.c_str()) !=
                      CAIRO_STATUS_SUCCESS) {
    std::cerr << "notewell: could not save the screenshot to " << app.options().screenshot << '\n';
  } else {
    std::cout << app.options().screenshot.string() << std::endl;
  }
  app.end_orderly();
}

void take_shot(PendingShot& pending) {
  if (pending.taken) return;
  pending.taken = true;
  if (pending.timer != 0) g_source_remove(pending.timer);
  pending.timer = 0;
  webkit_web_view_get_snapshot(pending.view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, on_snapshot, pending.app);
}

gboolean on_painted_timeout(gpointer data) {
  auto& pending = *static_cast<PendingShot*>(data);
  pending.timer = 0;
  std::cerr << "notewell: the page reported no painted screen within " << painted_timeout_s
            << " s; saving the window as it is\n";
  take_shot(pending);
  return G_SOURCE_REMOVE;
}

}  // namespace

void schedule_screenshot(App::Impl& app, Window& main_window) {
  pending_shot = new PendingShot{&app, main_window.impl().view};
  pending_shot->timer = g_timeout_add_seconds(painted_timeout_s, on_painted_timeout, pending_shot);
}

void screen_painted(App::Impl& app, std::string_view screen) {
  if (pending_shot == nullptr || pending_shot->app != &app) return;
  // A run that signs itself in through links first paints the sign-in page; its picture is of
  // the board those links lead to.
  if (!app.options().links_after_load.empty() && screen != "board") return;
  take_shot(*pending_shot);
}

}  // namespace notewell::gtk
