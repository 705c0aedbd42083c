/*
 * Maps a payload whose "theme" is exactly "light" or "dark" to that colour; anything else,
 * non-objects included, gives no value.
 */
#include "core/page_background.hpp"

namespace notewell {

std::optional<PageColor> page_background_for_theme(const nlohmann::json& payload) {
  if (!payload.is_object()) return std::nullopt;
  const auto theme = payload.find("theme");
  if (theme == payload.end() || !theme->is_string()) return std::nullopt;
  if (*theme == "light") return light_page_background;
  if (*theme == "dark") return dark_page_background;
  return std::nullopt;
}

}  // namespace notewell
