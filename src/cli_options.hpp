#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace notewell {

struct CliOptions {
  std::filesystem::path profile;      // empty: the user's XDG folders
  std::filesystem::path screenshot;   // save the main window's picture once painted, then end
  std::vector<std::string> settings;  // "NAME=value" service address overrides
  std::vector<std::string> urls;      // deep links handed to the running instance
  std::filesystem::path simulator;    // the demo's notewell-sim; empty: look beside the app
  bool at_login = false;              // the start-at-login entry's launch: one empty argument
  bool demo = false;
  bool automation = false;
  bool show_version = false;
  bool show_help = false;
};

Result<CliOptions> parse_cli(const std::vector<std::string>& arguments);

// Runs for tests, the demo and pictures keep to their own profile: they declare nothing to the
// user's desktop (scheme handler, default handler, start-at-login entry), which would point it
// at whatever program made the run, often a build folder.
bool leaves_desktop_alone(const CliOptions& options);

extern const char* const cli_usage;

}  // namespace notewell
