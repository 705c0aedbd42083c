#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge_protocol.hpp"
#include "core/bridge_router.hpp"
#include "core/deep_link_inbox.hpp"
#include "core/documents.hpp"
#include "core/secret_keeper.hpp"
#include "core/shell.hpp"
#include "core/window_state.hpp"
#include "gtk_raii.hpp"
#include "gtk_tray_icon.hpp"

namespace notewell {

class Window::Impl {
 public:
  App::Impl* app = nullptr;
  WindowDefinition definition;
  GtkWindow* window = nullptr;  // owned by the GtkApplication
  WebKitWebView* view = nullptr;
  bool first_load_finished = false;
  bool fullscreen = false;
};

class App::Impl {
 public:
  Impl(const ShellOptions& shell_options, ShellHandlers shell_handlers);

  ShellOptions options;
  ShellHandlers handlers;
  App facade{*this};
  DocumentTable documents;
  std::unique_ptr<bridge::Facilities> facilities;
  std::unique_ptr<bridge::Router> router;  // every page message goes through it
  gtk::Object<GtkApplication> application;
  gtk::Object<WebKitWebContext> context;
  std::vector<std::unique_ptr<Window>> windows;  // creation order
  std::vector<std::string> hidden_by_app;        // shown again on the next activation
  DeepLinkInbox deep_links;
  std::unique_ptr<secrets::Keeper> secrets;  // the primary instance's, from its start
  bool built = false;

  gtk::TrayIcon tray_icon;

  std::mutex state_mutex;  // the window-state map may be touched from background tasks
  WindowStateMap window_state;
  guint window_state_save_source = 0;  // pending write once the geometry settles

  Window* find_window(std::string_view label);
  Window* window_for_view(WebKitWebView* view);
  [[nodiscard]] bool is_our_page(const char* uri) const;
  [[nodiscard]] std::string start_uri(const WindowDefinition& definition) const;
  void end_orderly();
};

namespace gtk {

// gtk_window.cpp
// Created hidden; the caller restores the recorded state or shows it as configured.
std::unique_ptr<Window> create_window(App::Impl& app, const WindowDefinition& definition);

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
