/*
 * Wraps each application window, a GTK toplevel holding one WebKit view, behind the
 * platform-neutral Window class, and builds it in create_window. create_window configures the
 * view, connects the window and view signals with the Window itself as user data, and asks
 * load_page_if_due whether to load the start page now; the show signal asks again later. The
 * signal handlers turn GTK events into WindowEvent values for App::Impl, keep navigation within
 * the app's own pages, and track focus, fullscreen and first load. follow_main_page_theme repaints
 * every window's background from the main window's theme messages.
 */
#include <nlohmann/json.hpp>

#include "core/embedded_documents.hpp"
#include "core/page_background.hpp"
#include "gtk_app_impl.hpp"
#include "gtk_cors_allowlist.hpp"

namespace notewell {

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

const std::string& Window::label() const { return impl_->definition.label; }

void Window::show() { gtk_widget_show(GTK_WIDGET(impl_->window)); }

void Window::hide() { gtk_widget_hide(GTK_WIDGET(impl_->window)); }

void Window::focus() { gtk_window_present(impl_->window); }

void Window::unminimize() { gtk_window_deiconify(impl_->window); }

bool Window::is_visible() const { return gtk_widget_get_visible(GTK_WIDGET(impl_->window)); }

bool Window::is_minimized() const {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(impl_->window));
  return native != nullptr && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

tray::WindowSize Window::outer_size() const {
  int width = 0;
  int height = 0;
  gtk_window_get_size(impl_->window, &width, &height);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(impl_->window));
  // GTK sizes are logical, so multiplying by the scale factor gives physical pixels: 400×300 at
  // scale 2 becomes 800×600.
  return {width * scale, height * scale};
}

void Window::move_to(tray::Position position) {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(impl_->window));
  // This is the reverse conversion: (1001, 500) at scale 2 moves to (500, 250), because integer
  // division drops the odd pixel.
  gtk_window_move(impl_->window, position.x / scale, position.y / scale);
}

Status Window::hide_title_bar_buttons() {
  // A Linux window without a title bar has no buttons; the page draws its own header.
  gtk_window_set_decorated(impl_->window, FALSE);
  return ok_status();
}

namespace gtk {
namespace {

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  App::Impl& app = *window.impl().app;
  WindowEvent event{WindowEventKind::close_requested};
  app.handle_window_event(window, event);
  // Returning TRUE stops the default handler, so the window stays open when a handler set
  // prevent_close.
  return event.prevent_close ? TRUE : FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* focus, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  App::Impl& app = *window.impl().app;
  WindowEvent event{focus->in ? WindowEventKind::focus_gained : WindowEventKind::focus_lost};
  // Focus changes that arrive before the app has finished building are dropped.
  if (app.built()) app.handle_window_event(window, event);
  return FALSE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    // The windows only ever show our own documents, and no frame of theirs loads anything else:
    // a link elsewhere opens in the default browser when the user followed it.
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // An allowed navigation returns FALSE and gets the default handling.
    if (static_cast<Window*>(data)->impl().app->is_our_page(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    // Without a user gesture the navigation is only blocked, so navigations the page starts on its
    // own open nothing.
    if (uri != nullptr && webkit_navigation_action_is_user_gesture(action)) {
      open_external(uri, [](const Status&) {});
    }
    return TRUE;
  }
  // Other decision types, such as responses, keep WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
  // Pages never get a second window; a new-window request for an external address goes to
  // the default browser instead.
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  webkit_policy_decision_ignore(decision);
  if (uri != nullptr && webkit_navigation_action_is_user_gesture(action)) {
    open_external(uri, [](const Status&) {});
  }
  return TRUE;
}

void hand_links_to_self(const App::Impl& app) {
  const std::string program = executable_path().string();
  for (const auto& link : app.options().links_after_load) {
    // Each link starts a new process of this program with the link as its only argument; spawn
    // errors are ignored.
    const char* argv[] = {program.c_str(), link.c_str(), nullptr};
    g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                  nullptr, nullptr);
  }
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  // Only the first finished load of each window counts; later reloads do nothing here.
  if (event != WEBKIT_LOAD_FINISHED || window.impl().first_load_finished) return;
  window.impl().first_load_finished = true;
  App::Impl& app = *window.impl().app;
  // Links are handed on once, after the main window's first page has loaded.
  if (app.windows().is_main(window)) hand_links_to_self(app);
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                         gpointer data) {
  // Keep the inspector reachable in automation and development runs only.
  auto& window = *static_cast<Window*>(data);
  const App::Impl& app = *window.impl().app;
  // Returning TRUE suppresses the menu; it is kept under the same condition that enables developer
  // extras in create_window.
  return app.options().automation || !app.options().dev_server_url.empty() ? FALSE : TRUE;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  // When the web process crashes or is killed, the same view is reloaded.
  webkit_web_view_reload(view);
}

void on_show(GtkWidget*, gpointer data) {
  load_page_if_due(*static_cast<Window*>(data), PageMoment::shown);
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto& window = *static_cast<Window*>(data);
  // Records whether the window is now fullscreen; the other state bits are ignored.
  window.impl().fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

void paint_page_background(Window& window, PageColor color) {
  Window::Impl& state = window.impl();
  // Channels run from 0 to 255, so dividing maps 255 to 1.0 and 51 to 0.2.
  const GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1.0};
  webkit_web_view_set_background_color(state.view, &rgba);
  // The toplevel shows through until the view has drawn once (a page loading at the window's
  // first show), so it takes the colour as well.
  if (!state.background_style) {
    // Each window gets one provider, created at its first paint and reloaded on later ones, so
    // repeated theme changes do not stack providers.
    state.background_style.reset(gtk_css_provider_new());
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(state.window)),
                                   GTK_STYLE_PROVIDER(state.background_style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // Each channel becomes two hex digits, so (18, 52, 86) gives #123456.
  const CharPtr css(g_strdup_printf("window { background-color: #%02x%02x%02x; }", color.red,
                                    color.green, color.blue));
  gtk_css_provider_load_from_data(state.background_style.get(), css.get(), -1, nullptr);
}

}  // namespace

std::unique_ptr<Window> create_window(App::Impl& app, const WindowDefinition& definition) {
  auto impl = std::make_unique<Window::Impl>();
  impl->app = &app;
  impl->definition = definition;
  impl->page_load = PageLoadSchedule(definition.page_loading);
  // The Window lives on the heap, so the pointer handed to the signal handlers below stays valid
  // when the unique_ptr is returned.
  auto window = std::make_unique<Window>(std::move(impl));
  Window::Impl& state = window->impl();

  GtkWidget* widget = gtk_application_window_new(app.application());
  state.window = GTK_WINDOW(widget);
  gtk_window_set_title(state.window, definition.title.c_str());
  gtk_window_set_default_size(state.window, definition.width, definition.height);
  gtk_window_set_resizable(state.window, definition.resizable ? TRUE : FALSE);
  gtk_window_set_focus_on_map(state.window, definition.focused ? TRUE : FALSE);
  // A window defined as not visible stays out of the taskbar and the pager.
  if (!definition.visible) {
    gtk_window_set_skip_taskbar_hint(state.window, TRUE);
    gtk_window_set_skip_pager_hint(state.window, TRUE);
  }

  const Object<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  const Object<WebKitSettings> owned_settings(webkit_settings_new());
  WebKitSettings* settings = owned_settings.get();
  // This is the same condition as in on_context_menu, so the inspector is enabled exactly where
  // its menu is kept.
  webkit_settings_set_enable_developer_extras(
      settings, app.options().automation || !app.options().dev_server_url.empty());
  webkit_settings_set_enable_write_console_messages_to_stdout(
      settings, g_getenv("NOTEWELL_CONSOLE_TO_STDOUT") != nullptr);
  // Script access to the clipboard is turned off.
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  // The pages are flat panels of text: drawn without the GPU compositor, a web process holds
  // far less memory (its layer buffers and GL surfaces), and nothing they show needs it.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Every window after the first shares its web process: one process instead of one each. A
  // related view takes the first view's context and automation flag, which it may not be given.
  if (app.windows().empty()) {
    state.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.context(),
                                              "user-content-manager", manager.get(), "settings",
                                              settings, "is-controlled-by-automation",
                                              app.options().automation ? TRUE : FALSE, nullptr));
  } else {
    state.view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", app.windows().main()->impl().view,
                     "user-content-manager", manager.get(), "settings", settings, nullptr));
  }
  // Applied to every view, whether it is the first or a related one.
  allow_provider_requests(state.view, app.options().service_urls);
  attach_bridge(app, *window, manager.get());
  // The automation close hook is attached to this view only in automated runs.
  if (app.options().automation) connect_automation_close(app, state.view);

  g_signal_connect(widget, "delete-event", G_CALLBACK(on_delete), window.get());
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus), window.get());
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(on_focus), window.get());
  g_signal_connect(widget, "window-state-event", G_CALLBACK(on_window_state), window.get());
  g_signal_connect(widget, "show", G_CALLBACK(on_show), window.get());
  g_signal_connect(state.view, "decide-policy", G_CALLBACK(on_decide_policy), window.get());
  g_signal_connect(state.view, "load-changed", G_CALLBACK(on_load_changed), window.get());
  g_signal_connect(state.view, "context-menu", G_CALLBACK(on_context_menu), window.get());
  // This handler needs no Window pointer, because it reloads the view it is called for.
  g_signal_connect(state.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   nullptr);

  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(state.view));
  gtk_widget_show(GTK_WIDGET(state.view));
  // This is the first chance to load the page; the show signal gives the second.
  load_page_if_due(*window, PageMoment::created);
  return window;
}

void follow_main_page_theme(App::Impl& app, const std::string& sender_label,
                            const nlohmann::json& payload) {
  const Window* main = app.windows().main();
  // Theme messages from any other window, or those arriving before a main window exists, are
  // ignored.
  if (main == nullptr || main->label() != sender_label) return;
  const std::optional<PageColor> color = page_background_for_theme(payload);
  if (!color) return;
  // Every window takes the main page's colour, the main window included.
  for (const auto& window : app.windows()) paint_page_background(*window, *color);
}

void load_page_if_due(Window& window, PageMoment moment) {
  Window::Impl& state = window.impl();
  const App::Impl& app = *state.app;
  const PageSituation situation{.start_ended = app.built(),
                                .visible = window.is_visible(),
                                .has_page = app.is_our_page(webkit_web_view_get_uri(state.view))};
  if (!state.page_load.load_now(moment, situation)) return;
  // The start address comes from the app, based on this window's definition.
  webkit_web_view_load_uri(state.view, app.start_uri(state.definition).c_str());
}

}  // namespace gtk
}  // namespace notewell
