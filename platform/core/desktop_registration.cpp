/*
 * Answers yes only when the updater's install_kind classifies this executable, bundle.json and
 * data home as a development build; any other kind gives false.
 */
#include "core/desktop_registration.hpp"

#include "core/updater_install.hpp"

namespace notewell::desktop {

bool registers_desktop_entry(const std::filesystem::path& executable,
                             const std::optional<std::string>& bundle_json,
                             const std::filesystem::path& data_home) {
  return updater::install_kind(executable, bundle_json, data_home) ==
         updater::InstallKind::development;
}

}  // namespace notewell::desktop
