#pragma once

// Everything the shell decides about a page's message, apart from the toolkit: who may talk to
// the shell, which facility a name reaches, what its arguments must be, and start at login. A
// backend hands each message in and carries out the facility the router picked.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/bridge_protocol.hpp"
#include "core/result.hpp"

namespace notewell::bridge {

// The event the pages hear deep links on.
inline constexpr std::string_view deep_link_event = "scheme-request";

inline constexpr std::string_view foreign_sender_message =
    "requests are accepted only from the application's own pages";

// Our documents live under one origin: the embedded scheme, or a dev server's address.
std::string page_origin(std::string_view dev_server_url);
// `uri` is the origin itself or a path under it (not a longer host that merely starts alike).
bool is_own_page(std::string_view uri, std::string_view origin);

// Where a message came from, as the backend's web view tells it.
struct Sender {
  std::string page_uri;  // the view's top-level document
  std::string window_label;
  bool main_window = false;  // the window deep links are delivered to
};

// The facilities as the platform carries them out. The router has checked the sender and the
// arguments before it calls any of them.
class Facilities {
 public:
  virtual ~Facilities() = default;
  virtual void emit(std::string_view event, const std::string& sender_label,
                    const nlohmann::json& payload) = 0;
  virtual void check_for_update() = 0;
  virtual void open_external(const std::string& uri, Reply reply) = 0;
  virtual void deep_link_listener_ready() = 0;
  virtual void notify(const std::string& title, const std::string& body) = 0;
  virtual void start_dragging(const std::string& window_label) = 0;
  virtual void toggle_maximize(const std::string& window_label) = 0;
  // The main window's page has painted its first screen ("board", "sign-in").
  virtual void screen_painted(const std::string& screen) = 0;
  // Runs `work` off the main thread (file access) and replies with its result on the main one.
  virtual void run_in_background(std::function<Result<nlohmann::json>()> work, Reply reply) = 0;
  // Names no facility claims: the application's own commands.
  virtual void app_command(const Request& request, Reply reply) = 0;
};

struct StartAtLogin {
  // Runs with their own profile, the demo and tests: reported off, and switching does nothing.
  bool leaves_desktop_alone = false;
  std::filesystem::path entry_file;
  std::filesystem::path program;
  std::string entry_contents;
};

struct RouterSettings {
  std::string page_origin;
  std::string page_key;
  std::string platform_name;
  StartAtLogin start_at_login;
};

class Router {
 public:
  Router(RouterSettings settings, Facilities& facilities);

  // Answers every message exactly once, now or later through `reply`.
  void route(const Sender& sender, std::string_view message, Reply reply);
  [[nodiscard]] bool is_own_page(std::string_view uri) const;
  [[nodiscard]] const RouterSettings& settings() const { return settings_; }

 private:
  void dispatch(const Sender& sender, const Request& request, Reply reply);
  void start_at_login(std::string_view operation, Reply reply);

  RouterSettings settings_;
  Facilities& facilities_;
};

}  // namespace notewell::bridge
