#pragma once

#include <optional>
#include <string>

#include "core/shell.hpp"

namespace notewell {

// Sets the text beside the tray icon and/or switches its image; absent fields leave that aspect
// as it is, and without an icon nothing changes.
void update_tray(App& app, const std::optional<std::string>& title, std::optional<bool> new_icon);

// Show false removes the tray icon; show true builds one, or resets the one shown to a fresh
// icon's state (no title, base image).
Status toggle_tray(App& app, bool show);

}  // namespace notewell
