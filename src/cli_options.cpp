/*
 * Parses the command line into CliOptions in one left-to-right pass, and decides from the result
 * whether a run stays off the user's desktop registrations. A value flag takes the next argument,
 * a bare "--" turns every later argument into a link, and an empty argument marks a start-at-login
 * launch. Parsing stops at the first error, which main prints above the usage text.
 */
#include "cli_options.hpp"

#include <string_view>

namespace notewell {

// Printed as is for --help, and below the error message when parsing fails.
const char* const cli_usage =
    "Usage: notewell [OPTION...] [notewell://LINK...]\n"
    "\n"
    "  --profile DIR        keep web storage and window state under DIR\n"
    "  --set NAME=VALUE     override a service address (PUBLIC_SITE_URL, GITHUB_API_URL,\n"
    "                       GITHUB_WEB_URL, GITLAB_DEFAULT_URL); environment variables of\n"
    "                       the same names work too\n"
    "  --demo               run against a local provider simulator, signed in as its demo\n"
    "                       user, with a separate profile\n"
    "  --simulator PROGRAM  the simulator for --demo (default: notewell-sim beside the app)\n"
    "  --screenshot FILE    save a PNG of the main window once its board or sign-in page has\n"
    "                       been painted (at most 30 s), then end\n"
    "  --automation         let a WebDriver session drive the windows (tests only)\n"
    "  --version            print the version\n"
    "  --help               print this help\n"
    "\n"
    "A link given while Notewell runs is handed to the running instance.\n";

bool leaves_desktop_alone(const CliOptions& options) {
  // True for any of --profile, --demo, --screenshot or --automation; links, --set or the login
  // marker alone keep the desktop registrations.
  return !options.profile.empty() || options.demo || !options.screenshot.empty() ||
         options.automation;
}

Result<CliOptions> parse_cli(const std::vector<std::string>& arguments) {
  CliOptions options;
  bool only_links = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the next argument as the flag's value by advancing i, so the loop skips it; a value
    // flag given last, as in a trailing --profile, gives "--profile needs a value".
    const auto value = [&](std::string_view flag) -> Result<std::string> {
      if (i + 1 >= arguments.size()) return Error{std::string(flag) + " needs a value"};
      return arguments[++i];
    };
    // Tested before argument[0] is read, so an empty string is never indexed; after "--" an empty
    // argument becomes a link instead.
    if (!only_links && argument.empty()) {
      options.at_login = true;
    } else if (only_links || argument[0] != '-') {
      options.urls.push_back(argument);
    } else if (argument == "--") {
      only_links = true;
    } else if (argument == "--profile") {
      auto dir = value(argument);
      if (!dir) return dir.error();
      options.profile = dir.value();
    } else if (argument == "--screenshot") {
      auto file = value(argument);
      if (!file) return file.error();
      options.screenshot = file.value();
    } else if (argument == "--set") {
      auto setting = value(argument);
      if (!setting) return setting.error();
      // Kept in order and unchecked here; shell_options rejects names it does not know.
      options.settings.push_back(setting.value());
    } else if (argument == "--simulator") {
      auto program = value(argument);
      if (!program) return program.error();
      options.simulator = program.value();
    } else if (argument == "--demo") {
      options.demo = true;
    } else if (argument == "--automation") {
      options.automation = true;
    } else if (argument == "--version") {
      options.show_version = true;
    } else if (argument == "--help" || argument == "-h") {
      // Flags match only whole, so a joined form such as --profile=DIR lands in the unknown-option
      // error.
      options.show_help = true;
    } else {
      return Error{"unknown option " + argument};
    }
  }
  // A repeated value flag keeps its last value, except --set, whose values accumulate.
  return options;
}

}  // namespace notewell
