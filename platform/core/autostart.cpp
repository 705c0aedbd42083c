/*
 * Builds the start-at-login files for macOS launch agents and XDG autostart, and manages one such
 * file through Entry. The builders only return paths and text; Entry holds a finished file path,
 * program path and contents. Entry::enable writes them once check_program_path approves the
 * program, while is_enabled and disable only look at whether the file exists. Every filesystem
 * call takes an error_code, so failures come back as Error texts that name the path, not as
 * exceptions.
 */
#include "core/autostart.hpp"

#include "core/desktop_entry.hpp"
#include "core/markup_escape.hpp"

#include <fstream>
#include <system_error>

namespace notewell::autostart {
namespace {

namespace fs = std::filesystem;

// Joins a path and the system's text for the error, as "<path>: <message>", for the messages
// below.
std::string describe(const fs::path& path, const std::error_code& error) {
  return path.string() + ": " + error.message();
}

}  // namespace

std::string bundle_path_for(std::string_view executable_path) {
  // ".app" followed by a separator ends a folder's name; the last such one is the nearest.
  const auto suffix = executable_path.rfind(".app/");
  if (suffix == std::string_view::npos) {
    return std::string(executable_path);
  }
  // suffix + 4 keeps ".app" and drops the slash:
  // "/Applications/Notewell.app/Contents/MacOS/Notewell" becomes "/Applications/Notewell.app". The
  // search is case-sensitive and needs the slash, so ".App", ".application" and a trailing
  // "notewell.app" file leave the path whole.
  return std::string(executable_path.substr(0, suffix + 4));
}

fs::path launch_agent_path(const fs::path& home, std::string_view product_name) {
  return home / "Library" / "LaunchAgents" / (std::string(product_name) + ".plist");
}

std::string launch_agent_plist(std::string_view label,
                               std::span<const std::string> program_arguments) {
  std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n"
      "\t<key>Label</key>\n"
      "\t<string>";
  plist += escape_markup(label);
  plist +=
      "</string>\n"
      "\t<key>ProgramArguments</key>\n"
      "\t<array>\n";
  // One string element per argument, in order; an empty argument still gives an empty element, and
  // no arguments leave the array empty.
  for (const std::string& argument : program_arguments) {
    plist += "\t\t<string>";
    plist += escape_markup(argument);
    plist += "</string>\n";
  }
  plist +=
      "\t</array>\n"
      "\t<key>RunAtLoad</key>\n"
      "\t<true/>\n"
      "</dict>\n"
      "</plist>\n";
  return plist;
}

fs::path xdg_autostart_path(const fs::path& config_home, std::string_view app_id) {
  return config_home / "autostart" / (std::string(app_id) + ".desktop");
}

std::string xdg_autostart_entry(std::string_view name,
                                std::span<const std::string> program_arguments) {
  // Quoting of the Exec arguments and escaping of Name are left to desktop::entry_text; only the
  // name, the command and the GNOME enable flag are set here.
  desktop::EntryFields fields;
  fields.name = std::string(name);
  fields.command.assign(program_arguments.begin(), program_arguments.end());
  fields.extensions = {{"X-GNOME-Autostart-enabled", "true"}};
  return desktop::entry_text(fields);
}

Status check_program_path(const fs::path& program) {
  // Checked first, so an empty path fails as not absolute before any filesystem call.
  if (!program.is_absolute()) {
    return Error{"the program path is not absolute: " + program.string()};
  }
  std::error_code error;
  // Existence only: a folder such as a bundle passes as well as a file; a failure to look, e.g. in
  // a denied folder, gets its own message.
  const bool exists = fs::exists(program, error);
  if (error) {
    return Error{"cannot check the program path " + describe(program, error)};
  }
  if (!exists) {
    return Error{"the program path does not exist: " + program.string()};
  }
  return ok_status();
}

Entry::Entry(fs::path file, fs::path program, std::string contents)
    : file_(std::move(file)), program_(std::move(program)), contents_(std::move(contents)) {}

Result<bool> Entry::is_enabled() const {
  std::error_code error;
  // Only a failure to look gives an Error; a missing file is simply false.
  const bool exists = fs::exists(file_, error);
  if (error) {
    return Error{"cannot check the start-at-login entry " + describe(file_, error)};
  }
  return exists;
}

Status Entry::enable() const {
  // The program is checked before anything is created, so a bad program leaves neither folders nor
  // a file behind.
  if (Status program = check_program_path(program_); !program.ok()) {
    return program;
  }
  std::error_code error;
  // A bare file name has no parent path, and the folder step is skipped.
  if (file_.has_parent_path()) {
    fs::create_directories(file_.parent_path(), error);
    if (error) {
      return Error{"cannot create the folder " + describe(file_.parent_path(), error)};
    }
  }
  // Write beside the entry and rename, so a half-written entry is never picked up at login.
  fs::path partial = file_;
  // += appends to the file name itself: ".../x.desktop" becomes ".../x.desktop.partial" in the
  // same folder, so the rename below stays on one filesystem.
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(contents_.data(), static_cast<std::streamsize>(contents_.size()));
    // Closing before the check makes a failed flush show in the stream state too; on failure the
    // partial file is removed and any error from that removal goes unreported.
    out.close();
    if (!out) {
      fs::remove(partial, error);
      return Error{"cannot write the start-at-login entry " + file_.string()};
    }
  }
  // rename replaces an existing entry, so enabling again swaps in the new contents.
  fs::rename(partial, file_, error);
  if (error) {
    std::error_code ignored;
    // A separate error_code keeps the rename error intact for the message below.
    fs::remove(partial, ignored);
    return Error{"cannot write the start-at-login entry " + describe(file_, error)};
  }
  return ok_status();
}

Status Entry::disable() const {
  std::error_code error;
  // remove reports no error for a missing file, so disabling twice succeeds.
  fs::remove(file_, error);
  if (error) {
    return Error{"cannot remove the start-at-login entry " + describe(file_, error)};
  }
  return ok_status();
}

}  // namespace notewell::autostart
