/*
 * Decides how the running copy was installed and, for the self-replacing per-user bundle, checks
 * and activates an unpacked release. install_kind compares the executable's folder with
 * bundle_root(data_home)/current and reads the bundle.json text found beside it.
 * check_bundle_layout then validates a staging folder against the announced version, and
 * switch_current renames the result into place while keeping the previous current as backup. The
 * describe overloads turn each failure code from signature checking, unpacking, layout and
 * swapping into a short reason for failure_dialog, and download_page_dialog replaces the offer
 * when the package manager owns the copy.
 */
#include "core/updater_install.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

namespace notewell::updater {

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode. It returns nullopt when the file cannot be opened or when a
// read error sets badbit. An empty file yields an empty string, which bundle_version later
// rejects.
std::optional<std::string> read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// bundle.json's version when it says kind "bundle"; nullopt for anything else.
std::optional<std::string> bundle_version(std::string_view json_text) {
  // With exceptions off, malformed text gives a discarded value that fails is_object, so bad input
  // never throws here.
  const auto json = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  const auto kind = json.find("kind");
  const auto version = json.find("version");
  if (kind == json.end() || !kind->is_string() || *kind != "bundle") return std::nullopt;
  if (version == json.end() || !version->is_string()) return std::nullopt;
  return version->get<std::string>();
}

// The test is purely lexical: no symlinks are resolved and the disk is not touched. A relative
// path starting with .. lies outside the folder, and . is the folder itself. So /usr alone is not
// under /usr, and /usrlocal/notewell becomes ../usrlocal/notewell and is refused.
bool is_under(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

}  // namespace

fs::path bundle_root(const fs::path& data_home) { return data_home / "notewell" / "bundle"; }

InstallKind install_kind(const fs::path& executable, const std::optional<std::string>& bundle_json,
                         const fs::path& data_home) {
  // Both sides are normalised, so a path such as bundle/./current/notewell still matches.
  const fs::path folder = executable.parent_path().lexically_normal();
  // The bundle marker and the exact current folder are both needed. Either one alone falls through
  // to the /usr test and then to development.
  if (bundle_json && bundle_version(*bundle_json) &&
      folder == (bundle_root(data_home) / "current").lexically_normal()) {
    return InstallKind::bundle;
  }
  // Anything under /usr counts as package-managed. Everything else, build trees included, is
  // development and never installs.
  if (is_under(executable, "/usr")) return InstallKind::deb;
  return InstallKind::development;
}

// Trailing slashes are stripped first, so a site URL ending in / does not produce //download.
std::string download_page_url(std::string_view public_site_url) {
  while (public_site_url.ends_with('/')) public_site_url.remove_suffix(1);
  return std::string(public_site_url) + "/download/linux";
}

DialogText download_page_dialog(std::string_view product_name, const Manifest& manifest,
                                std::string_view running_version) {
  const std::string product(product_name);
  return {
      "A new version of " + product + " is available! ",
      product + " " + manifest.version_text + " is now available -- you have " +
          std::string(running_version) +
          ".\n\nThis copy is managed by your package manager. Would you like to open the "
          "download page?\n\nRelease Notes:\n" +
          manifest.notes,
  };
}

DialogText failure_dialog(std::string_view product_name, std::string_view reason) {
  return {"Update Failed", "The update was not installed: " + std::string(reason) + ".\n\n" +
                               std::string(product_name) + " keeps running the version you have."};
}

CodedResult<fs::path, LayoutFailure> check_bundle_layout(const fs::path& staging,
                                                         std::string_view version) {
  const auto fail = [](LayoutFailure code, std::string message) {
    return CodedError<LayoutFailure>{code, std::move(message)};
  };
  const std::string expected = "notewell-" + std::string(version);
  std::error_code error;
  // Every entry is counted, not only directories, so a stray file beside the release folder also
  // fails.
  int entries = 0;
  bool found = false;
  // A staging folder that cannot be opened sets error and yields no entries. It is then reported
  // as not_one_folder.
  for (const auto& entry : fs::directory_iterator(staging, error)) {
    ++entries;
    // Only a real directory with exactly the name notewell-<version> sets found. A symlink to a
    // directory is excluded, because is_directory follows the link while is_symlink does not.
    found = found || (entry.path().filename() == expected && entry.is_directory(error) &&
                      !entry.is_symlink(error));
  }
  // For version 0.18.0, a staging folder holding notewell-0.18.0/ plus one extra file has entries
  // == 2 and is refused, even though found is true.
  if (error || entries != 1 || !found) {
    return fail(LayoutFailure::not_one_folder, "the archive must hold only " + expected + "/");
  }
  const fs::path release = staging / expected;
  const fs::path binary = release / "notewell";
  // symlink_status does not follow links, so a symlink named notewell fails is_regular_file. It is
  // reported as missing_binary, just like a folder or an absent file.
  const auto status = fs::symlink_status(binary, error);
  if (error || !fs::is_regular_file(status)) {
    return fail(LayoutFailure::missing_binary, "no notewell program in " + expected);
  }
  // Only the owner's execute bit is examined. Group or other execute bits alone do not make the
  // program count as executable.
  if ((status.permissions() & fs::perms::owner_exec) == fs::perms::none) {
    return fail(LayoutFailure::binary_not_executable, "notewell is not executable");
  }
  const auto json = read_text(release / "bundle.json");
  // A missing bundle.json, an unreadable one, and one not of kind bundle all collapse into the
  // same bad_bundle_json code.
  const auto found_version = json ? bundle_version(*json) : std::nullopt;
  if (!found_version) return fail(LayoutFailure::bad_bundle_json, "bundle.json is not a bundle's");
  // The comparison is exact text equality with the announced version; no semantic version
  // comparison is made.
  if (*found_version != version) {
    return fail(LayoutFailure::wrong_version, "bundle.json names version " + *found_version);
  }
  return release;
}

CodedResult<Unit, SwapFailure> switch_current(const fs::path& root, const fs::path& release) {
  const fs::path current = root / "current";
  const fs::path backup = root / "backup";
  std::error_code error;
  // Any earlier backup is deleted so that backup is free for the rename below. A leftover backup
  // that could not be removed can make that rename fail as cannot_move_current.
  fs::remove_all(backup, error);
  // symlink_status also sees a current that is a symlink, even a dangling one. When no current
  // exists, as on a first install, the move-aside step is skipped.
  const bool had_current = fs::exists(fs::symlink_status(current, error));
  // POSIX rename reports failure through its return value instead of throwing. Both renames stay
  // within root, so they move folders without copying.
  if (had_current && ::rename(current.c_str(), backup.c_str()) != 0) {
    return CodedError<SwapFailure>{SwapFailure::cannot_move_current,
                                   "cannot move " + current.string() + " aside"};
  }
  if (::rename(release.c_str(), current.c_str()) != 0) {
    // Rollback: the old current, now at backup, is renamed back. Whether that rename succeeds is
    // not checked; the returned code stays cannot_move_new.
    if (had_current) (void)::rename(backup.c_str(), current.c_str());
    return CodedError<SwapFailure>{SwapFailure::cannot_move_new,
                                   "cannot move the new version into " + current.string()};
  }
  return Unit{};
}

std::string describe(SignatureFailure failure) {
  // Several codes share one sentence because the failure dialog only needs a short reason.
  switch (failure) {
    case SignatureFailure::bad_public_key:
      return "this build has no usable update key";
    case SignatureFailure::bad_signature:
    case SignatureFailure::unknown_algorithm:
    case SignatureFailure::legacy_signature:
      return "the download's signature is not readable";
    case SignatureFailure::key_id_mismatch:
      return "the download is signed with another key";
    case SignatureFailure::file_mismatch:
    case SignatureFailure::comment_mismatch:
      return "the download does not match its signature";
    case SignatureFailure::wrong_file_name:
      return "the signature belongs to another file";
    case SignatureFailure::unreadable_file:
      return "the download could not be read";
    case SignatureFailure::crypto_unavailable:
      return "the signature could not be checked";
  }
  // Reached only for a value outside the listed enumerators, for example one cast from an integer.
  return "the signature check failed";
}

std::string describe(UnpackFailure failure) {
  switch (failure) {
    case UnpackFailure::target_exists:
    case UnpackFailure::cannot_create_folder:
    case UnpackFailure::write_failed:
      return "the new version could not be written to disk";
    case UnpackFailure::unreadable_archive:
      return "the download is not a readable archive";
    case UnpackFailure::unsafe_path:
    case UnpackFailure::unsafe_link:
    case UnpackFailure::special_file:
    case UnpackFailure::duplicate_entry:
      return "the archive holds entries that are not allowed";
    case UnpackFailure::too_large:
    case UnpackFailure::too_many_entries:
      return "the archive is too large";
  }
  return "the archive could not be unpacked";
}

std::string describe(LayoutFailure failure) {
  switch (failure) {
    case LayoutFailure::not_one_folder:
    case LayoutFailure::missing_binary:
    case LayoutFailure::binary_not_executable:
    case LayoutFailure::bad_bundle_json:
      return "the archive is not a Notewell bundle";
    case LayoutFailure::wrong_version:
      return "the archive holds another version than announced";
  }
  return "the archive is not a Notewell bundle";
}

std::string describe(SwapFailure failure) {
  switch (failure) {
    case SwapFailure::cannot_move_current:
    case SwapFailure::cannot_move_new:
      return "the installed version could not be replaced";
  }
  return "the installed version could not be replaced";
}

}  // namespace notewell::updater
