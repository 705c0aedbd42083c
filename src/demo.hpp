#pragma once

#include <filesystem>

#include "core/shell.hpp"

namespace notewell {

// Starts the provider simulator, points the service addresses at it and signs its demo user in
// once the main page has loaded. `simulator` may be empty: then notewell-sim is looked for
// beside this program and in the build tree.
Status prepare_demo(ShellOptions& options, const std::filesystem::path& simulator);

}  // namespace notewell
