/*
 * Runs the GTK application that hosts the web-view windows and ties the app's handlers to GLib
 * signals. run connects the startup, command-line, activate and query-end signals and Unix signal
 * sources, then blocks in g_application_run. Startup calls started, which builds the web context
 * and the windows, runs the app's setup handler, and only then marks the app built and loads the
 * pages due at that moment. Later launches reach the primary instance through command_line, which
 * passes deep links to the inbox or brings the windows forward. App is a thin facade whose methods
 * forward to the shared Impl, and end_orderly, exit_now and the session's query-end each save the
 * window state.
 */
#include <glib-unix.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "core/deep_link.hpp"
#include "core/embedded_documents.hpp"
#include "gtk_app_impl.hpp"
#include "gtk_dispatch.hpp"
#include "gtk_private_files.hpp"

namespace notewell {

// Members are built in declaration order, so the router comes last: it needs both the options and
// the facilities, which are handed this Impl before its construction finishes.
App::Impl::Impl(const ShellOptions& shell_options, ShellHandlers shell_handlers)
    : options_(shell_options),
      handlers_(std::move(shell_handlers)),
      documents_(embedded_documents()),
      facilities_(gtk::make_facilities(*this)),
      router_(std::make_unique<bridge::Router>(gtk::router_settings(options_), *facilities_)) {}

void App::Impl::handle_window_event(Window& window, WindowEvent& event) {
  if (handlers_.window_event) handlers_.window_event(facade_, window, event);
}

void App::Impl::handle_tray_event(const TrayEvent& event) {
  if (handlers_.tray_event) handlers_.tray_event(facade_, event);
}

void App::Impl::handle_command(const bridge::Request& request, Reply reply) {
  // A set command handler takes over the reply; without one the request is answered with a
  // not-found error for its name.
  if (handlers_.command) return handlers_.command(facade_, request, std::move(reply));
  reply(Error{bridge::command_not_found(request.name)});
}

bool App::Impl::is_our_page(const char* uri) const {
  // A null URI is never counted as one of the app's pages; the router decides the rest.
  return uri != nullptr && router_->is_own_page(uri);
}

std::string App::Impl::start_uri(const WindowDefinition& definition) const {
  // The route is appended to the page origin with no separator added between them.
  return router_->settings().page_origin + definition.route;
}

void App::Impl::end_orderly() {
  // State is written before quitting, because leaving the loop makes run clear the windows.
  gtk::save_window_state(*this);
  g_application_quit(G_APPLICATION(application_.get()));
}

App::App(Impl& impl) : impl_(impl) {}

Window& App::window(std::string_view label) {
  Window* window = impl_.windows().find(label);
  if (window == nullptr) throw std::logic_error("no window " + std::string(label));
  return *window;
}

void App::emit(std::string_view event, const nlohmann::json& payload) {
  gtk::deliver_event(impl_, event, std::nullopt, payload);
}

Status App::listen_deep_links(std::function<void(App&, const std::string&)> handler) {
  App::Impl& app = impl_;
  impl_.deep_links().set_handler([&app, handler = std::move(handler)](const std::string& link) {
    handler(app.facade(), link);
  });
  return ok_status();
}

std::vector<tray::Area> App::work_areas() const {
  std::vector<tray::Area> areas;
  GdkDisplay* display = gdk_display_get_default();
  // With no default display the list stays empty.
  const int count = display != nullptr ? gdk_display_get_n_monitors(display) : 0;
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    // Work areas come in logical pixels; multiplying by the monitor's scale gives device pixels,
    // so a 1920 by 1040 area at scale 2 is reported as 3840 by 2080.
    areas.push_back({area.x * scale, area.y * scale, area.width * scale, area.height * scale});
  }
  return areas;
}

void App::hide_application() { impl_.windows().hide_all(); }

void App::exit_now(int status) {
  // Leaving without the main loop's end still keeps where the windows were.
  gtk::save_window_state(impl_);
  // _exit skips stdio flushing and exit handlers, so every open output stream is flushed first.
  std::fflush(nullptr);
  _exit(status);
}

namespace {

// The app has no use for the web views' HTTP cache (its pages come from the document scheme and
// provider answers are never stored), but a profile from before may still hold answers to
// authenticated requests there. Removed at every start, before the network process opens it.
void remove_http_cache(const std::filesystem::path& cache_dir) {
  // An empty cache directory would make the joined path relative to the working directory, so
  // nothing is removed.
  if (cache_dir.empty()) return;
  // A missing folder or a failed removal is ignored; startup continues either way.
  std::error_code ignored;
  std::filesystem::remove_all(cache_dir / "WebKitCache", ignored);
}

}  // namespace

Status App::Impl::build() {
  // Runs before the data manager below is created over the same cache directory.
  remove_http_cache(options_.cache_dir);
  const gtk::Object<WebKitWebsiteDataManager> data_manager(
      webkit_website_data_manager_new("base-data-directory", options_.data_dir.c_str(),
                                      "base-cache-directory", options_.cache_dir.c_str(), nullptr));
  context_.reset(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  // No memory cache, back-forward cache or disk cache: the pages are a single document each.
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitWebContext* context = context_.get();
  // The sandbox is turned on unless this environment variable is present, whatever its value.
  if (g_getenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS") == nullptr) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
  }
  // The document scheme is registered before any window exists, so the first page load can use it.
  gtk::register_document_scheme(*this, context);
  if (options_.automation) gtk::enable_automation(*this, context);

  gtk::set_default_window_icon();
  // Recorded states are loaded before the windows are created, so each can be restored as it is
  // added.
  gtk::load_window_state(*this);
  for (const auto& definition : options_.windows) {
    auto window = gtk::create_window(*this, definition);
    // A failure stops the build; windows made before it stay in the list.
    if (!window) return Error{"could not create the window " + definition.label};
    Window& created = *window;
    windows_.add(std::move(window));
    // A window with recorded state is left as restore_window_state set it; otherwise only
    // definitions marked visible are shown.
    if (!gtk::restore_window_state(*this, created) && definition.visible) created.show();
    gtk::track_window_state(*this, created);
  }
  // A screenshot is scheduled only when requested and at least one window exists; it targets the
  // main window.
  if (!options_.screenshot.empty() && !windows_.empty()) {
    gtk::schedule_screenshot(*this, *windows_.main());
  }
  return ok_status();
}

void App::Impl::started() {
  const Status result = build();
  if (!result) {
    std::cerr << "notewell: cannot start: " << result.error().message << '\n';
    // A failed build ends the process with status 1 and a message on stderr.
    std::exit(1);
  }
  // The setup handler runs after every window exists, so it can look them up through the facade.
  if (handlers_.setup) {
    const Status set_up = handlers_.setup(facade_);
    if (!set_up) {
      std::cerr << "notewell: cannot start: " << set_up.error().message << '\n';
      std::exit(1);
    }
  }
  // built_ becomes true only after setup succeeds; the pages scheduled for the end of startup are
  // loaded after that.
  built_ = true;
  for (const auto& window : windows_) gtk::load_page_if_due(*window, PageMoment::start_ended);
  gtk::start_update_check(*this);
}

void App::Impl::activate() {
  // Each window found is shown and the first label's window gets the focus; an empty list does
  // nothing.
  const std::vector<std::string> labels = windows_.take_for_activation();
  for (const auto& label : labels) {
    if (Window* window = windows_.find(label)) window->show();
  }
  if (!labels.empty()) {
    if (Window* window = windows_.find(labels.front())) window->focus();
  }
}

void App::Impl::command_line(GApplicationCommandLine* command_line) {
  const bool remote = g_application_command_line_get_is_remote(command_line);
  int argc = 0;
  const gtk::Strv arguments(g_application_command_line_get_arguments(command_line, &argc));
  gchar** argv = arguments.get();
  std::vector<std::string> links;
  // Index 0 is the program name; arguments that are not deep links are ignored, and invalid UTF-8
  // in a link is replaced before it is kept.
  for (int i = 1; i < argc; ++i) {
    if (is_deep_link(argv[i])) links.push_back(replace_invalid_utf8(argv[i]));
  }
  // The first launch has shown its windows while starting; a later one brings them forward.
  if (links.empty() && remote) activate();
  // Links reach the inbox in the order they were given on the command line.
  for (auto& link : links) deep_links_.arrive(std::move(link));
}

void App::Impl::on_startup(GApplication*, gpointer data) { static_cast<Impl*>(data)->started(); }

void App::Impl::on_activate(GApplication*, gpointer data) { static_cast<Impl*>(data)->activate(); }

int App::Impl::on_command_line(GApplication*, GApplicationCommandLine* command_line,
                               gpointer data) {
  static_cast<Impl*>(data)->command_line(command_line);
  // The value is the exit status of the launch that sent this command line.
  return 0;
}

// The desktop session is ending: it may not wait for an orderly end, so write now.
void App::Impl::on_query_end(GtkApplication*, gpointer data) {
  gtk::save_window_state(*static_cast<Impl*>(data));
}

gboolean App::Impl::on_terminate(gpointer data) {
  static_cast<Impl*>(data)->end_orderly();
  // G_SOURCE_REMOVE drops this signal source after its first call.
  return G_SOURCE_REMOVE;
}

int App::Impl::run(int argc, char** argv) {
  if (!options_.leaves_desktop_alone) gtk::register_url_scheme(options_);
  application_.reset(
      gtk_application_new(options_.app_id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  GtkApplication* application = application_.get();
  g_signal_connect(application, "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(application, "command-line", G_CALLBACK(on_command_line), this);
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), this);
  // query-end is emitted only when the application registers with the session manager.
  g_object_set(application, "register-session", TRUE, nullptr);
  g_signal_connect(application, "query-end", G_CALLBACK(on_query_end), this);
  // Each of these signals ends the app through end_orderly from the main loop.
  g_unix_signal_add(SIGTERM, on_terminate, this);
  g_unix_signal_add(SIGINT, on_terminate, this);
  g_unix_signal_add(SIGHUP, on_terminate, this);
  const int status = g_application_run(G_APPLICATION(application), argc, argv);
  // After the loop returns, a pending state save is cancelled and the windows are released before
  // the application object they belong to.
  window_states_.cancel_save();
  windows_.clear();
  application_.reset();
  return status;
}

UserFolders user_folders() {
  return {g_get_user_data_dir(), g_get_user_cache_dir(), g_get_user_config_dir()};
}

int run_shell(const ShellOptions& options, ShellHandlers handlers, int argc, char** argv) {
  // Windows the app places itself (the tray window beside its icon) need X11: a Wayland client
  // cannot position its windows, so under Wayland the shell runs through XWayland. Unlike
  // setting GDK_BACKEND this does not reach the programs the app starts (the browser).
  if (g_getenv("GDK_BACKEND") == nullptr) gdk_set_allowed_backends("x11");
  // Files are made private before the app is constructed or run.
  gtk::keep_files_private(options);
  // The Impl lives on this stack frame for the whole run; signal handlers and sources hold raw
  // pointers to it.
  App::Impl app(options, std::move(handlers));
  return app.run(argc, argv);
}

}  // namespace notewell
