#pragma once

// The application-shell platform as the app's modules see it. Portable: each operating system
// provides one backend (platform/linux/gtk_*.cpp today).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bridge_protocol.hpp"
#include "core/config.hpp"
#include "core/page_loading.hpp"
#include "core/result.hpp"
#include "core/tray_state.hpp"

namespace notewell {

struct WindowDefinition {
  std::string label;
  std::string title;
  std::string route;
  int width = 0;
  int height = 0;
  bool visible = true;
  bool focused = true;
  bool resizable = true;
  PageLoading page_loading = PageLoading::with_window;
};

struct ShellOptions {
  std::string product_name;
  std::string version;
  std::string app_id;  // also the single-instance name on the session bus
  std::string url_scheme;
  std::vector<WindowDefinition> windows;  // created in this order
  config::ServiceUrls service_urls;
  std::filesystem::path data_dir;    // web-view storage
  std::filesystem::path cache_dir;   // web-view caches
  std::filesystem::path config_dir;  // window-state file
  std::string dev_server_url;        // empty: serve the embedded documents
  bool automation = false;           // allow WebDriver to drive the windows
  // Launched by the start-at-login entry: windows may come back hidden as they were left, since
  // the tray icon brings them back. Any other launch shows the main window.
  bool started_at_login = false;
  std::filesystem::path screenshot;  // when set: save the main window once loaded, then end
  std::vector<std::string> autostart_arguments;
  // Declare nothing to the desktop: no scheme handler, no start-at-login entry (reported off,
  // turning it on or off does nothing).
  bool leaves_desktop_alone = false;
  // Deep links the shell hands to itself through a second launch once the main page has loaded
  // (the demo signs in this way, along the same path a browser's link takes).
  std::vector<std::string> links_after_load;
};

class Window {
 public:
  class Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  [[nodiscard]] const std::string& label() const;
  void show();
  void hide();
  void focus();
  void unminimize();
  [[nodiscard]] bool is_visible() const;
  [[nodiscard]] bool is_minimized() const;
  [[nodiscard]] tray::WindowSize outer_size() const;  // physical pixels
  void move_to(tray::Position position);              // outer position, physical pixels
  Status hide_title_bar_buttons();

  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

enum class WindowEventKind { close_requested, focus_gained, focus_lost };

struct WindowEvent {
  WindowEventKind kind;
  bool prevent_close = false;  // set by the handler of a close request
};

enum class TrayEventKind { menu, primary_click, secondary_click, double_click };

struct TrayEvent {
  TrayEventKind kind = TrayEventKind::primary_click;
  std::string menu_id;  // for menu choices
  tray::IconRect rect;  // the icon's rectangle as reported with the event
};

class App;

using Reply = bridge::Reply;

struct ShellHandlers {
  std::function<Status(App&)> setup;
  std::function<void(App&, const TrayEvent&)> tray_event;
  std::function<void(App&, Window&, WindowEvent&)> window_event;
  std::function<void(App&, const bridge::Request&, Reply)> command;
};

class App {
 public:
  class Impl;
  explicit App(Impl& impl);

  Window& window(std::string_view label);

  // Tray icon (at most one).
  [[nodiscard]] bool has_tray() const;
  Status create_tray();  // base image, no title, "Dashboard..." / "Quit" menu
  void remove_tray();
  void set_tray_title(const std::string& title);
  void set_tray_alert(bool alert);
  [[nodiscard]] std::optional<tray::IconRect> last_tray_rect() const;
  // Each monitor's work area, physical pixels: where a window placed by the app may go.
  [[nodiscard]] std::vector<tray::Area> work_areas() const;
  void record_tray_event(const TrayEvent& event);  // the window-positioning extension

  // Broadcast from the shell itself (windowLabel null in the pages).
  void emit(std::string_view event, const nlohmann::json& payload);

  // Every URL handed to the running program arrives here, as UTF-8 text.
  Status listen_deep_links(std::function<void(App&, const std::string&)> handler);

  // The pages' credentials in the desktop's secret store, through one copy read once, at
  // start_secrets; the pages' reads wait for it.
  void start_secrets();
  void read_secrets(Reply reply);
  void store_secret(const nlohmann::json& args, Reply reply);

  void hide_application();
  [[noreturn]] void exit_now(int status);

 private:
  Impl& impl_;
};

// The user's folders for application data, caches and configuration (XDG on Linux).
struct UserFolders {
  std::filesystem::path data;
  std::filesystem::path cache;
  std::filesystem::path config;
};
UserFolders user_folders();

std::filesystem::path executable_path();

// Starts a helper program that ends together with the shell and waits up to `timeout_ms` for
// the first line of its standard output that starts with `ready_prefix`; gives the rest of that
// line. Later output is read and dropped.
Result<std::string> start_helper_until_ready(const std::vector<std::string>& argv,
                                             std::string_view ready_prefix, int timeout_ms);

// Runs the start sequence and the event loop; returns the process exit status.
int run_shell(const ShellOptions& options, ShellHandlers handlers, int argc, char** argv);

}  // namespace notewell
