#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge_protocol.hpp"
#include "core/bridge_router.hpp"
#include "core/deep_link_inbox.hpp"
#include "core/documents.hpp"
#include "core/page_loading.hpp"
#include "core/secret_keeper.hpp"
#include "core/shell.hpp"
#include "core/window_state.hpp"
#include "gtk_raii.hpp"
#include "gtk_tray_icon.hpp"
#include "gtk_window_list.hpp"
#include "gtk_window_state_book.hpp"

namespace notewell {

class Window::Impl {
 public:
  App::Impl* app = nullptr;
  WindowDefinition definition;
  GtkWindow* window = nullptr;  // owned by the GtkApplication
  WebKitWebView* view = nullptr;
  PageLoadSchedule page_load{PageLoading::with_window};
  gtk::Object<GtkCssProvider> background_style;
  bool first_load_finished = false;
  bool fullscreen = false;
};

class App::Impl {
 public:
  Impl(const ShellOptions& shell_options, ShellHandlers shell_handlers);
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Runs the application until it ends; returns its exit status.
  int run(int argc, char** argv);

  [[nodiscard]] const ShellOptions& options() const { return options_; }
  App& facade() { return facade_; }
  // The app's own handlers; what it set none for is ignored (a command is refused).
  void handle_window_event(Window& window, WindowEvent& event);
  void handle_tray_event(const TrayEvent& event);
  void handle_command(const bridge::Request& request, Reply reply);
  // The windows are made and the app's own setup has run.
  [[nodiscard]] bool built() const { return built_; }
  [[nodiscard]] GtkApplication* application() const { return application_.get(); }
  [[nodiscard]] WebKitWebContext* context() const { return context_.get(); }
  [[nodiscard]] const DocumentTable& documents() const { return documents_; }
  bridge::Router& router() { return *router_; }  // every page message goes through it
  gtk::WindowList& windows() { return windows_; }
  gtk::WindowStateBook& window_states() { return window_states_; }
  gtk::TrayIcon& tray_icon() { return tray_icon_; }
  DeepLinkInbox& deep_links() { return deep_links_; }
  // The primary instance's keeper, from its start; null before.
  secrets::Keeper* secrets() { return secrets_.get(); }
  void keep_secrets(std::unique_ptr<secrets::Keeper> keeper) { secrets_ = std::move(keeper); }

  [[nodiscard]] bool is_our_page(const char* uri) const;
  [[nodiscard]] std::string start_uri(const WindowDefinition& definition) const;
  void end_orderly();

 private:
  Status build();
  void started();
  void activate();
  void command_line(GApplicationCommandLine* command_line);

  static void on_startup(GApplication*, gpointer data);
  static void on_activate(GApplication*, gpointer data);
  static int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data);
  static void on_query_end(GtkApplication*, gpointer data);
  static gboolean on_terminate(gpointer data);

  ShellOptions options_;
  ShellHandlers handlers_;
  App facade_{*this};
  DocumentTable documents_;
  std::unique_ptr<bridge::Facilities> facilities_;
  std::unique_ptr<bridge::Router> router_;
  gtk::Object<GtkApplication> application_;
  gtk::Object<WebKitWebContext> context_;
  gtk::WindowList windows_;
  DeepLinkInbox deep_links_;
  std::unique_ptr<secrets::Keeper> secrets_;
  bool built_ = false;
  gtk::TrayIcon tray_icon_;
  gtk::WindowStateBook window_states_;
};

namespace gtk {

// gtk_window.cpp
// Created hidden; the caller restores the recorded state or shows it as configured.
std::unique_ptr<Window> create_window(App::Impl& app, const WindowDefinition& definition);
// Starts the window's page if its schedule makes `moment` the one.
void load_page_if_due(Window& window, PageMoment moment);
// The main page's "theme" event gives every window its page's background, so that a page
// loading later (the tray window's, at its first show) starts from its theme's colour.
void follow_main_page_theme(App::Impl& app, const std::string& sender_label,
                            const nlohmann::json& payload);

// gtk_documents.cpp
void register_document_scheme(App::Impl& app, WebKitWebContext* context);

// gtk_bridge.cpp
std::unique_ptr<bridge::Facilities> make_facilities(App::Impl& app);
bridge::RouterSettings router_settings(const ShellOptions& options);
// Runs `source` in the manager's top-level pages before their own scripts.
void add_page_script(WebKitUserContentManager* manager, const std::string& source);
void attach_bridge(App::Impl& app, Window& window, WebKitUserContentManager* manager);
void deliver_event(App::Impl& app, std::string_view event, const std::optional<std::string>& sender,
                   const nlohmann::json& payload);
// Opens `uri` with the system's default handler when the external-open scope allows it.
void open_external(const std::string& uri, std::function<void(Status)> done);

// gtk_window_state.cpp
void load_window_state(App::Impl& app);
// False when nothing was recorded for the window: it keeps its configured properties.
bool restore_window_state(App::Impl& app, Window& window);
void track_window_state(App::Impl& app, Window& window);
void save_window_state(App::Impl& app);

// gtk_icons.cpp
void set_default_window_icon();

// gtk_notifications.cpp
void post_notification(const std::string& app_name, const std::string& title,
                       const std::string& body);

// gtk_url_scheme.cpp
void register_url_scheme(const ShellOptions& options);

// gtk_automation.cpp
void enable_automation(App::Impl& app, WebKitWebContext* context);
void connect_automation_close(App::Impl& app, WebKitWebView* view);

// gtk_screenshot.cpp
void schedule_screenshot(App::Impl& app, Window& main_window);
// The main window's page has painted its first screen ("board" or "sign-in").
void screen_painted(App::Impl& app, std::string_view screen);

// gtk_updater.cpp
// Asks the update endpoint in the background; the dialogs follow on the main thread.
void start_update_check(App::Impl& app);

}  // namespace gtk
}  // namespace notewell
