#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "url.hpp"

namespace notewell::site {

// The release folder holds one folder per published version, named by its semantic version
// ("0.18.0", "0.19.0-beta.1"), each with:
//   notes.md                                     release notes (optional)
//   pub_date.txt                                 publication date, RFC 3339 (optional)
//   notewell-<version>-<target>-<arch>.tar.gz    the update archive of one platform
//   notewell-<version>-<target>-<arch>.tar.gz.minisig   its minisign signature
// and is served under /releases/<version>/<file>.

// Whether `target` and `arch` name a platform releases are built for.
bool known_platform(std::string_view target, std::string_view arch);

std::string archive_name(std::string_view version, std::string_view target, std::string_view arch);

// The update manifest for a program at `current_version` on target-arch: the newest version
// above it with both the archive and its signature for that platform. Pre-releases are
// offered only to a program that runs a pre-release itself. Nothing when there is no update,
// or the platform or version is not one we know.
std::optional<std::string> build_update_manifest(const std::filesystem::path& releases,
                                                 const BaseUrl& public_url, std::string_view target,
                                                 std::string_view current_version,
                                                 std::string_view arch);

// "/download/<platform>" names: "linux", "windows", "apple-silicon", "mac-intel".
bool known_download_platform(std::string_view platform);
// People's name for a download platform: "Linux", "Windows", "macOS (Apple silicon)", ….
std::string_view download_platform_name(std::string_view platform);

// "<version>/<file>" of the newest installer for `platform`: a file named
// "notewell-<version>-<platform>.<extension>" in a release (not pre-release) folder; the
// first such name in byte order when a folder holds several. Nothing when no release has one.
std::optional<std::string> newest_download(const std::filesystem::path& releases,
                                           std::string_view platform);

// The file /releases/<version>/<file> names, if it is a regular file inside `releases`:
// `version` must be a version folder and `file` a plain file name; nothing that leaves the
// folder, by ".." or by a symbolic link, is ever returned.
std::optional<std::filesystem::path> release_file(const std::filesystem::path& releases,
                                                  std::string_view version, std::string_view file);

}  // namespace notewell::site
