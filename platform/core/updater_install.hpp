#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/coded_result.hpp"
#include "core/minisign_verify.hpp"
#include "core/result.hpp"
#include "core/safe_unpack.hpp"
#include "core/updater_check.hpp"

namespace notewell::updater {

// How the running program was installed decides what an update may do.
enum class InstallKind {
  bundle,       // the per-user bundle: replaces itself
  deb,          // owned by the package manager: only points at the download page
  development,  // run from a build tree: never installs
};

// The per-user bundles live here: `current`, `backup` and the `staging-*` folders.
std::filesystem::path bundle_root(const std::filesystem::path& data_home);

// `bundle_json` is the text of bundle.json beside the executable, nullopt when there is none.
InstallKind install_kind(const std::filesystem::path& executable,
                         const std::optional<std::string>& bundle_json,
                         const std::filesystem::path& data_home);

std::string download_page_url(std::string_view public_site_url);

// The offer when the program cannot replace itself: same title, a question about the page.
DialogText download_page_dialog(std::string_view product_name, const Manifest& manifest,
                                std::string_view running_version);
// Shown when an accepted update could not be installed; the running version stays.
DialogText failure_dialog(std::string_view product_name, std::string_view reason);

enum class LayoutFailure {
  not_one_folder,  // anything beside the single notewell-<version> folder
  missing_binary,
  binary_not_executable,
  bad_bundle_json,  // absent, unreadable, or not kind "bundle"
  wrong_version,    // bundle.json names another version than the manifest
};

// Checks an unpacked release and returns its notewell-<version> folder.
CodedResult<std::filesystem::path, LayoutFailure> check_bundle_layout(
    const std::filesystem::path& staging, std::string_view version);

enum class SwapFailure { cannot_move_current, cannot_move_new };

// current → backup, `release` → current, each a rename on one filesystem; a failed second
// step puts the old `current` back. An older backup is removed first.
CodedResult<Unit, SwapFailure> switch_current(const std::filesystem::path& root,
                                              const std::filesystem::path& release);

// Short reasons for the failure dialog.
std::string describe(SignatureFailure failure);
std::string describe(UnpackFailure failure);
std::string describe(LayoutFailure failure);
std::string describe(SwapFailure failure);

}  // namespace notewell::updater
