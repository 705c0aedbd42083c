/*
 * Checks archive entry names and symlink targets before unpacking. Both split a path with
 * parts_of, which drops empty and "." parts, and both go through plain_relative to refuse empty
 * text, a leading slash, a backslash or a NUL.
 */
#include "core/archive_path_policy.hpp"

#include <algorithm>
#include <vector>

namespace notewell::updater {
namespace {

// The parts of a slash-separated path, without empty and "." parts.
std::vector<std::string_view> parts_of(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto part = path.substr(0, slash);
    if (!part.empty() && part != ".") parts.push_back(part);
    // With no slash left, slash + 1 would wrap to zero and the loop would never end, so the whole
    // rest is dropped instead; "a//./b/" yields "a" and "b".
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  return parts;
}

bool plain_relative(std::string_view path) {
  // The two-character view is needed because a plain "\\\0" literal would end at the NUL and leave
  // NUL unchecked.
  return !path.empty() && path.front() != '/' &&
         path.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> normalize_entry_path(std::string_view name, std::size_t max_length) {
  // The length is checked on the raw name, so "./" padding and repeated slashes count against
  // max_length.
  if (!plain_relative(name) || name.size() > max_length) return std::nullopt;
  std::string clean;
  for (const auto part : parts_of(name)) {
    // Any ".." part refuses the whole name, even one that would resolve inside, such as
    // "a/b/../c".
    if (part == "..") return std::nullopt;
    if (!clean.empty()) clean += '/';
    clean += part;
  }
  return clean;
}

bool symlink_stays_inside(std::string_view link_path, std::string_view target) {
  if (!plain_relative(target)) return false;
  const auto link_parts = parts_of(link_path);
  if (link_parts.empty()) return false;
  // Depth is the number of folders above the link: "app/lib/libx.so" has depth 2, so "../.."
  // passes and "../../.." fails on its third climb.
  const auto depth = link_parts.size() - 1;

  std::size_t climbs = 0;
  bool descended = false;
  for (const auto part : parts_of(target)) {
    if (part != "..") {
      descended = true;
    } else if (descended || ++climbs > depth) {
      return false;
    }
  }
  return true;
}

}  // namespace notewell::updater
