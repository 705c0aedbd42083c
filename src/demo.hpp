#pragma once

#include <filesystem>

#include "core/shell.hpp"

namespace notewell {

// Starts the provider simulator and the website beside it, points the service addresses at
// them, and signs the simulator's demo user in through the website's sign-in, handing the
// resulting deep link to the app once the main page has loaded. `simulator` may be empty: then
// notewell-sim is looked for beside this program and in the build tree, as notewell-site is.
Status prepare_demo(ShellOptions& options, const std::filesystem::path& simulator);

}  // namespace notewell
