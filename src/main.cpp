// Entry point, configuration, start sequence and the shell's handlers.
#include <cstdlib>
#include <iostream>

#include "cli_options.hpp"
#include "commands.hpp"
#include "core/bridge_protocol.hpp"
#include "core/bridge_router.hpp"
#include "core/config.hpp"
#include "core/secret_items.hpp"
#include "core/shell.hpp"
#include "demo.hpp"
#include "title_bar.hpp"

namespace notewell {
namespace {

// Labels for looking up the two windows of window_table through app.window.
constexpr std::string_view main_label = "main";
constexpr std::string_view tray_label = "tray";

// Both windows share the product name as their title; main opens at 1200 by 800, visible and
// focused, while tray is a fixed 400 by 600 panel that starts hidden.
std::vector<WindowDefinition> window_table() {
  const std::string title(config::product_name);
  return {
      {std::string(main_label), title, "/dashboard", 1200, 800, /*visible=*/true,
       /*focused=*/true, /*resizable=*/true},
      // Most users seldom open it: its page loads the first time it is shown.
      {std::string(tray_label), title, "/tray", 400, 600, /*visible=*/false,
       /*focused=*/false, /*resizable=*/false, PageLoading::when_first_shown},
  };
}

void handle_deep_link(App& app, const std::string& url) {
  // The link is handed on untouched to the pages as a JSON string in a deep_link_event.
  app.emit(bridge::deep_link_event, nlohmann::json(url));
}

// Each step that fails stops setup and returns its status; the tray icon is built last, after the
// tray window is hidden and its buttons are removed.
Status setup_shell(App& app) {
  app.start_secrets();  // ready before the pages' scripts ask
  if (Status listening = app.listen_deep_links(handle_deep_link); !listening) return listening;
  Window& tray = app.window(tray_label);
  tray.hide();
  if (Status hidden = hide_window_buttons(tray); !hidden) return hidden;
  return toggle_tray(app, true);
}

// Hides the tray window and the application, leaving `main` marked visible so it returns with
// the next activation.
void dismiss_tray_window(App& app) {
  app.window(tray_label).hide();
  app.window(main_label).show();
  app.hide_application();
}

// The event is recorded before any action, so last_tray_rect can already reflect this click when
// the window is placed.
void handle_tray_event(App& app, const TrayEvent& event) {
  app.record_tray_event(event);
  switch (event.kind) {
    case TrayEventKind::menu:
      // Quit exits with code 0; the dashboard item brings main forward and unminimizes it if
      // needed.
      if (event.menu_id == "quit") app.exit_now(0);
      if (event.menu_id == "dashboard") {
        Window& main = app.window(main_label);
        main.show();
        main.focus();
        if (main.is_minimized()) main.unminimize();
      }
      return;
    case TrayEventKind::primary_click: {
      Window& tray = app.window(tray_label);
      Window& main = app.window(main_label);
      // A primary click toggles the tray window: shown, it is dismissed; hidden, it is placed
      // beside the icon and focused.
      if (tray.is_visible()) {
        dismiss_tray_window(app);
        return;
      }
      if (!main.is_visible()) main.hide();
      // Falls back to the rectangle carried by this event when no earlier position was recorded.
      const tray::IconRect icon = app.last_tray_rect().value_or(event.rect);
      tray.move_to(tray::tray_window_position(icon, tray.outer_size(), app.work_areas()));
      tray.show();
      tray.focus();
      return;
    }
    case TrayEventKind::secondary_click:
    case TrayEventKind::double_click:
      return;
  }
}

void handle_window_event(App& app, Window& window, WindowEvent& event) {
  if (event.kind == WindowEventKind::close_requested) {
    // Closing any window hides the whole application, and prevent_close keeps the window alive for
    // the next activation.
    app.hide_application();
    event.prevent_close = true;
    return;
  }
  // The tray panel hides itself as soon as it loses focus.
  if (window.label() == tray_label && event.kind == WindowEventKind::focus_lost) {
    dismiss_tray_window(app);
  }
  // Every other window event puts the icon back to its base image, with the title left as it is.
  update_tray(app, std::nullopt, false);
}

void dispatch_command(App& app, const bridge::Request& request, Reply reply) {
  const std::string& name = request.name;
  if (name == "update_tray") {
    auto title = bridge::optional_string(request.args, "title", name);
    // Both arguments are optional; a wrongly typed one is replied as an error before the tray is
    // touched.
    if (!title) return reply(title.error());
    auto new_icon = bridge::optional_bool(request.args, "newIcon", name);
    if (!new_icon) return reply(new_icon.error());
    update_tray(app, title.value(), new_icon.value());
    return reply(nlohmann::json(nullptr));
  }
  if (name == "toggle_tray") {
    auto show = bridge::required_bool(request.args, "show", name);
    if (!show) return reply(show.error());
    if (Status done = toggle_tray(app, show.value()); !done) return reply(done.error());
    // Without the icon nothing brings back windows a quiet start kept hidden.
    Window& main = app.window(main_label);
    if (!show.value() && !main.is_visible() && !app.window(tray_label).is_visible()) main.show();
    return reply(nlohmann::json(nullptr));
  }
  // The secret commands take over the reply instead of answering here.
  if (name == secrets::read_command) return app.read_secrets(std::move(reply));
  if (name == secrets::store_command) return app.store_secret(request.args, std::move(reply));
  // Any other name is answered with a not-found error.
  reply(Error{bridge::command_not_found(name)});
}

// Builds the shell's settings from the command line. Service addresses start from the build
// defaults with the environment applied, and the --set values are applied after them in
// command-line order; an unknown name stops the start.
Result<ShellOptions> shell_options(const CliOptions& cli) {
  ShellOptions options;
  options.product_name = config::product_name;
  options.version = config::version;
  options.app_id = config::bundle_identifier;
  options.url_scheme = config::url_scheme;
  options.windows = window_table();
  options.service_urls = config::with_environment(config::build_defaults(), std::getenv);
  for (const auto& setting : cli.settings) {
    if (!config::apply_setting(options.service_urls, setting)) {
      return Error{"unknown setting " + setting};
    }
  }
  const std::filesystem::path profile =
      cli.profile.empty() ? cli.profile : std::filesystem::absolute(cli.profile);
  if (profile.empty()) {
    const UserFolders folders = user_folders();
    // Without a profile the demo still keeps apart from the normal run, under notewell-demo
    // folders.
    const std::string name = cli.demo ? "notewell-demo" : "notewell";
    options.data_dir = folders.data / name;
    options.cache_dir = folders.cache / name;
    options.config_dir = folders.config / name;
  } else {
    options.data_dir = profile / "data";
    options.cache_dir = profile / "cache";
    // Within a profile, configuration sits at its root with data and cache in subfolders.
    options.config_dir = profile;
  }
#ifdef NOTEWELL_DEV_SERVER_URL
  options.dev_server_url = NOTEWELL_DEV_SERVER_URL;
#endif
  options.automation = cli.automation;
  options.started_at_login = cli.at_login;
  options.screenshot =
      cli.screenshot.empty() ? cli.screenshot : std::filesystem::absolute(cli.screenshot);
  // The start-at-login entry launches with one empty argument, which parse_cli reads back as
  // at_login.
  options.autostart_arguments = {""};
  options.leaves_desktop_alone = leaves_desktop_alone(cli);
  if (cli.demo) {
    // Runs last: prepare_demo replaces the whole service_urls, so any --set address is overridden
    // in demo runs.
    if (Status started = prepare_demo(options, cli.simulator); !started) return started.error();
  }
  return options;
}

}  // namespace
}  // namespace notewell

// Exit code 2 for a parse or configuration error, 0 after help or version; help wins when both
// flags are given.
int main(int argc, char** argv) {
  using namespace notewell;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto cli = parse_cli(arguments);
  if (!cli) {
    std::cerr << "notewell: " << cli.error().message << "\n\n" << cli_usage;
    return 2;
  }
  if (cli.value().show_help) {
    std::cout << cli_usage;
    return 0;
  }
  if (cli.value().show_version) {
    std::cout << config::product_name << ' ' << config::version << '\n';
    return 0;
  }
  auto options = shell_options(cli.value());
  if (!options) {
    std::cerr << "notewell: " << options.error().message << '\n';
    return 2;
  }

  // Only the program name and the links reach the application object: the links travel to an
  // instance that is already running.
  std::vector<char*> forwarded{argv[0]};
  // The pointers point into cli's strings, which stay alive until main returns and so outlast
  // run_shell.
  for (auto& url : cli.value().urls) forwarded.push_back(url.data());
  forwarded.push_back(nullptr);

  ShellHandlers handlers;
  handlers.setup = setup_shell;
  handlers.tray_event = handle_tray_event;
  handlers.window_event = handle_window_event;
  handlers.command = dispatch_command;
  // The count leaves out the terminating null that was pushed last.
  return run_shell(options.value(), std::move(handlers), static_cast<int>(forwarded.size() - 1),
                   forwarded.data());
}
