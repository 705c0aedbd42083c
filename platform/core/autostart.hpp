#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace notewell::autostart {

// The application bundle's path: the executable path cut after the innermost enclosing
// folder whose name ends in ".app"; the executable path itself when there is none.
std::string bundle_path_for(std::string_view executable_path);

// macOS launch agent: <home>/Library/LaunchAgents/<product>.plist with Label, ProgramArguments
// and RunAtLoad true; texts XML-escaped.
std::filesystem::path launch_agent_path(const std::filesystem::path& home,
                                        std::string_view product_name);
std::string launch_agent_plist(std::string_view label,
                               std::span<const std::string> program_arguments);

// XDG autostart: <config home>/autostart/<app id>.desktop; Exec arguments quoted by the
// desktop entry rules (an empty argument becomes "").
std::filesystem::path xdg_autostart_path(const std::filesystem::path& config_home,
                                         std::string_view app_id);
std::string xdg_autostart_entry(std::string_view name,
                                std::span<const std::string> program_arguments);

// The program must be named by an absolute path that exists; the error text says which
// rule failed and is given to the page as the rejection text.
Status check_program_path(const std::filesystem::path& program);

// Start at login counts as enabled exactly when the file exists.
class Entry {
 public:
  Entry(std::filesystem::path file, std::filesystem::path program, std::string contents);

  [[nodiscard]] Result<bool> is_enabled() const;
  [[nodiscard]] Status enable() const;   // creates missing folders, writes the file
  [[nodiscard]] Status disable() const;  // removes the file; absent is fine

 private:
  std::filesystem::path file_;
  std::filesystem::path program_;
  std::string contents_;
};

}  // namespace notewell::autostart
