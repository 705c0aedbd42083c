#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace notewell::updater {

// An archive entry's name as a clean relative path ("a/b/c"): "." parts and repeated or
// trailing slashes dropped. nullopt for a name that could land outside the unpack folder or
// that we do not write: empty, absolute, any "..", a backslash or NUL, longer than `max_length`.
// "" means the folder itself ("." or "./").
std::optional<std::string> normalize_entry_path(std::string_view name, std::size_t max_length);

// Whether a symbolic link at the clean path `link_path` pointing at `target` stays inside the
// unpack folder. Only relative targets whose ".." parts all come first and climb no higher
// than the link's own folder are accepted: a ".." after a name could climb out through
// another link that the name turns out to be.
bool symlink_stays_inside(std::string_view link_path, std::string_view target);

}  // namespace notewell::updater
