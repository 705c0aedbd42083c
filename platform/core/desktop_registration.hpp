#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace notewell::desktop {

// Whether the shell itself should declare its desktop entry (the deep-link scheme handler) at
// start. A .deb or bundle install ships that entry already, so only a development build, which
// nothing installed, writes one; rewriting an installed entry would point it at the wrong
// program after an update.
bool registers_desktop_entry(const std::filesystem::path& executable,
                             const std::optional<std::string>& bundle_json,
                             const std::filesystem::path& data_home);

}  // namespace notewell::desktop
