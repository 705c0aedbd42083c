/*
 * Reads the release folder to answer three kinds of question: the update manifest for a running
 * program, the newest installer for a download platform, and the path of a single served file.
 * Version folders are scanned in whatever order the directory gives, and the best one so far is
 * kept by comparing versions. A candidate only counts once its files have been checked. Every read
 * is size-capped. File names are checked character by character before any path is built from
 * them.
 */
#include "release_folder.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/updater_version.hpp"
#include "crypto.hpp"

namespace notewell::site {
namespace {

namespace fs = std::filesystem;
using updater::Version;

// Caps on the signature and notes files; a larger file is treated as absent.
constexpr std::uintmax_t kMaxSignatureBytes = 4 * 1024;
constexpr std::uintmax_t kMaxNotesBytes = 64 * 1024;
// Longest publication date kept; anything longer is dropped.
constexpr std::size_t kMaxPubDateChars = 40;

// A folder name that is exactly a version: no leading "v", no build metadata.
std::optional<Version> folder_version(std::string_view name) {
  // The name must start with a digit, so "v0.19.0" or an empty name is never a version folder.
  if (name.empty() || name.front() < '0' || name.front() > '9') return std::nullopt;
  if (name.find('+') != std::string_view::npos) return std::nullopt;
  return updater::parse_version(name);
}

// The whole file if it is a regular file of at most `limit` bytes.
std::optional<std::string> read_small_file(const fs::path& path, std::uintmax_t limit) {
  std::error_code error;
  // A missing file, a folder or a file_size error gives nothing rather than an exception.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > limit) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // A short read also gives nothing, so a partial file is never returned.
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return text;
}

std::string pub_date_of(const fs::path& folder) {
  // Trailing newlines, carriage returns and spaces are trimmed, so a hand-written file ending in
  // "\n" is still accepted.
  std::string text = read_small_file(folder / "pub_date.txt", 256).value_or("");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.size() > kMaxPubDateChars) return "";
  for (const char c : text) {
    // Only printable ASCII without spaces passes; an inner space or a non-ASCII byte drops the
    // whole date.
    if (c < 0x21 || c > 0x7e) return "";
  }
  return text;
}

bool plain_file_name(std::string_view name) {
  // A leading dot rules out ".", ".." and hidden files. The allowed set has no '/' or '\\', so the
  // name cannot reach into another folder.
  if (name.empty() || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool known_platform(std::string_view target, std::string_view arch) {
  const bool target_ok = target == "linux" || target == "darwin" || target == "windows";
  return target_ok && (arch == "x86_64" || arch == "aarch64");
}

std::string archive_name(std::string_view version, std::string_view target, std::string_view arch) {
  return "notewell-" + std::string(version) + "-" + std::string(target) + "-" + std::string(arch) +
         ".tar.gz";
}

std::optional<std::string> build_update_manifest(const fs::path& releases,
                                                 const BaseUrl& public_url, std::string_view target,
                                                 std::string_view current_version,
                                                 std::string_view arch) {
  const auto running = updater::parse_version(current_version);
  // Gives nothing for an unparseable current version, an unknown platform or an unset folder.
  if (!running || !known_platform(target, arch) || releases.empty()) return std::nullopt;
  std::optional<Version> best;
  std::string best_name;
  std::string signature;
  std::error_code error;
  // An error opening or advancing the iterator ends the loop; the best candidate found so far is
  // still used.
  for (fs::directory_iterator it(releases, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_directory(error)) continue;
    const std::string name = it->path().filename().string();
    const auto version = folder_version(name);
    // Only versions strictly newer than the running one qualify.
    if (!version || updater::compare(*version, *running) <= 0) continue;
    // A stable program is never offered a pre-release folder such as "0.19.0-beta.1"; a program
    // running a pre-release is offered both kinds.
    if (!version->prerelease.empty() && running->prerelease.empty()) continue;
    // Folders that are not newer than the current best are skipped before any file is touched.
    if (best && updater::compare(*version, *best) <= 0) continue;
    const std::string archive = archive_name(name, target, arch);
    // A newer folder without this platform's archive or signature is passed over, so an older
    // complete release can still win.
    if (!fs::is_regular_file(it->path() / archive, error)) continue;
    const auto minisig = read_small_file(it->path() / (archive + ".minisig"), kMaxSignatureBytes);
    if (!minisig || minisig->empty()) continue;
    best = version;
    best_name = name;
    // The signature is the whole .minisig file encoded with base64, not just its signature line.
    signature = base64(*minisig);
  }
  if (!best) return std::nullopt;
  const fs::path folder = releases / best_name;
  const std::string archive = archive_name(best_name, target, arch);
  // ordered_json keeps the keys in this order. For "linux"/"x86_64" and folder "0.19.0", the
  // platform key is "linux-x86_64" and the url is public_url +
  // "/releases/0.19.0/notewell-0.19.0-linux-x86_64.tar.gz". Missing or oversized notes become "".
  nlohmann::ordered_json manifest{
      {"version", best_name},
      {"notes", read_small_file(folder / "notes.md", kMaxNotesBytes).value_or("")},
      {"pub_date", pub_date_of(folder)},
      {"platforms",
       {{std::string(target) + "-" + std::string(arch),
         {{"url", public_url.text() + "/releases/" + best_name + "/" + archive},
          {"signature", signature}}}}}};
  // A missing or rejected date removes the key instead of sending an empty string.
  if (manifest["pub_date"] == "") manifest.erase("pub_date");
  // The output is compact. Invalid UTF-8 in the notes is replaced instead of making dump throw.
  return manifest.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool known_download_platform(std::string_view platform) {
  // Derived from the display name, so the two always agree on which platforms exist.
  return !download_platform_name(platform).empty();
}

std::string_view download_platform_name(std::string_view platform) {
  if (platform == "linux") return "Linux";
  if (platform == "windows") return "Windows";
  if (platform == "apple-silicon") return "macOS (Apple silicon)";
  if (platform == "mac-intel") return "macOS (Intel)";
  return "";
}

std::optional<std::string> newest_download(const fs::path& releases, std::string_view platform) {
  if (releases.empty() || !known_download_platform(platform)) return std::nullopt;
  std::optional<Version> best;
  std::string found;
  std::error_code error;
  for (fs::directory_iterator it(releases, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_directory(error)) continue;
    const std::string version_name = it->path().filename().string();
    const auto version = folder_version(version_name);
    // Pre-release folders are never offered as downloads.
    if (!version || !version->prerelease.empty()) continue;
    if (best && updater::compare(*version, *best) <= 0) continue;
    // For "0.19.0" and "linux" the prefix is "notewell-0.19.0-linux.", so a file must have
    // something after the dot.
    const std::string prefix = "notewell-" + version_name + "-" + std::string(platform) + ".";
    std::string first;
    std::error_code inner;
    for (fs::directory_iterator file(it->path(), inner), files_end; !inner && file != files_end;
         file.increment(inner)) {
      const std::string name = file->path().filename().string();
      // Signatures, names with unusual characters and anything that is not a regular file are
      // skipped.
      if (name.size() <= prefix.size() || !name.starts_with(prefix) || name.ends_with(".minisig") ||
          !plain_file_name(name) || !file->is_regular_file(inner)) {
        continue;
      }
      // The smallest name in byte order wins. Between "notewell-0.19.0-linux.AppImage" and
      // "notewell-0.19.0-linux.deb", 'A' sorts before 'd', so the AppImage is chosen.
      if (first.empty() || name < first) first = name;
    }
    // A newer folder with no matching installer does not count, so an older one can win.
    if (first.empty()) continue;
    best = version;
    // For example, "0.19.0/notewell-0.19.0-linux.AppImage", which /download redirects to under
    // /releases/.
    found = version_name + "/" + first;
  }
  if (!best) return std::nullopt;
  return found;
}

std::optional<fs::path> release_file(const fs::path& releases, std::string_view version,
                                     std::string_view file) {
  // Both names are checked before the filesystem is touched, so ".." or "a/b" never reaches a
  // path.
  if (releases.empty() || !folder_version(version) || !plain_file_name(file)) return std::nullopt;
  std::error_code error;
  // canonical resolves symbolic links and fails if the folder does not exist.
  const fs::path root = fs::canonical(releases, error);
  if (error) return std::nullopt;
  // Fails for a missing file, which turns into nothing.
  const fs::path resolved = fs::canonical(root / std::string(version) / std::string(file), error);
  if (error || !fs::is_regular_file(resolved, error)) return std::nullopt;
  // The resolved path must still sit under the root: a symbolic link may point anywhere.
  const auto [root_end, unused] =
      std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
  (void)unused;
  // The comparison is by path component, not by string prefix: a root "/srv/rel" does not contain
  // "/srv/release/x", because "rel" and "release" are different components.
  if (root_end != root.end()) return std::nullopt;
  return resolved;
}

}  // namespace notewell::site
