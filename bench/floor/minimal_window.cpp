// The floor the shell is measured against: one GTK window with one WebKitGTK view showing a
// static page of 100 cards, with nothing else. With --screenshot the page reports its first
// painted frame the way the app's page does (after the frame, from a task of its own), and the
// program then saves a PNG and ends; without, it stays up so that its memory can be read.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

constexpr int card_count = 100;

std::string cards_page() {
  std::string page =
      "<!doctype html><html><head><meta charset=utf-8><style>"
      "body{font:14px system-ui,sans-serif;margin:0;background:#f6f7f9;color:#1d2330}"
      ".board{display:grid;grid-template-columns:repeat(3,1fr);gap:12px;padding:12px}"
      ".card{background:#fff;border:1px solid #d8dce3;border-radius:8px;padding:10px 12px}"
      ".card h3{margin:0 0 4px;font-size:14px}.card p{margin:0;color:#5a6372;font-size:12px}"
      "</style></head><body><div class=board>";
  for (int i = 1; i <= card_count; ++i) {
    const std::string n = std::to_string(i);
    page += "<div class=card><h3>Pull request #" + n + ": keep the sync quiet</h3><p>demo/repo-" +
            std::to_string(i % 7) + " · review requested · " + n + " min ago</p></div>";
  }
  return page +
         "</div><script>requestAnimationFrame(() => setTimeout(() => "
         "window.webkit.messageHandlers.painted.postMessage('')))</script></body></html>";
}

struct Run {
  const char* screenshot = nullptr;
  bool taken = false;
};

void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  const auto* run = static_cast<Run*>(data);
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  if (surface != nullptr) {
    cairo_surface_write_to_png(surface, run->screenshot);
    cairo_surface_destroy(surface);
    std::puts(run->screenshot);
  }
  gtk_main_quit();
}

void on_painted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer view) {
  auto* run = static_cast<Run*>(g_object_get_data(G_OBJECT(view), "run"));
  if (run->screenshot == nullptr || run->taken) return;
  run->taken = true;
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, on_snapshot, run);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Run run;
  if (argc == 3 && std::string(argv[1]) == "--screenshot") {
    run.screenshot = argv[2];
  } else if (argc != 1) {
    std::fputs("usage: notewell-bench-floor [--screenshot FILE]\n", stderr);
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // The shell's generic web settings, so that the floor is what the same engine needs at least:
  // no page caches, no GPU compositor.
  webkit_web_context_set_cache_model(webkit_web_context_get_default(),
                                     WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The page's first painted frame arrives as a script message, as the app's does.
  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(scripts, "painted");
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings,
                                            "user-content-manager", scripts, nullptr));
  g_object_unref(settings);
  g_object_unref(scripts);
  g_object_set_data(G_OBJECT(view), "run", &run);
  g_signal_connect(scripts, "script-message-received::painted", G_CALLBACK(on_painted), view);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), cards_page().c_str(), "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
