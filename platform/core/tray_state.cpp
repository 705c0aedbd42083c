#include "core/tray_state.hpp"

#include <algorithm>
#include <limits>

namespace notewell::tray {
namespace {

std::int32_t clamp_to_int32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// How far a point lies outside an area, 0 inside; 64 bits so that no area can overflow.
std::int64_t distance_outside(const Area& area, std::int64_t x, std::int64_t y) {
  const std::int64_t right = std::int64_t{area.x} + std::max<std::int32_t>(area.width, 0);
  const std::int64_t bottom = std::int64_t{area.y} + std::max<std::int32_t>(area.height, 0);
  const std::int64_t dx = x < area.x ? area.x - x : (x >= right ? x - right + 1 : 0);
  const std::int64_t dy = y < area.y ? area.y - y : (y >= bottom ? y - bottom + 1 : 0);
  return dx + dy;
}

// `start` moved so that [start, start + length) lies in [low, low + room); when it cannot, the
// start is kept at `low`.
std::int64_t fit(std::int64_t start, std::int64_t length, std::int64_t low, std::int64_t room) {
  return std::max(low, std::min(start, low + room - length));
}

}  // namespace

void apply_update(State& state, const std::optional<std::string>& title,
                  std::optional<bool> new_icon) {
  if (!state.present) {
    return;
  }
  if (title) {
    state.title = *title;
  }
  if (new_icon) {
    state.alert = *new_icon;
  }
}

void apply_toggle(State& state, bool show) {
  state = State{};
  state.present = show;
}

Position tray_centred_position(IconRect icon, WindowSize window) {
  // In 64 bits so that no rectangle the system reports can overflow; "/" truncates toward zero,
  // as integer division should here.
  const std::int64_t left =
      std::int64_t{icon.x} + std::int64_t{icon.width} / 2 - std::int64_t{window.width} / 2;
  const std::int64_t above = std::int64_t{icon.y} - window.height;
  const std::int64_t top = above >= 0 ? above : icon.y;
  return Position{.x = clamp_to_int32(left), .y = clamp_to_int32(top)};
}

Position tray_window_position(IconRect icon, WindowSize window, std::span<const Area> work_areas) {
  const Position centred = tray_centred_position(icon, window);
  const std::int64_t centre_x = std::int64_t{icon.x} + icon.width / 2;
  const std::int64_t centre_y = std::int64_t{icon.y} + icon.height / 2;
  const Area* home = nullptr;
  std::int64_t best = 0;
  for (const Area& area : work_areas) {
    if (area.width <= 0 || area.height <= 0) continue;
    const std::int64_t distance = distance_outside(area, centre_x, centre_y);
    if (home == nullptr || distance < best) {
      home = &area;
      best = distance;
    }
  }
  if (home == nullptr) return centred;
  return Position{
      .x = clamp_to_int32(fit(centred.x, window.width, home->x, home->width)),
      .y = clamp_to_int32(fit(centred.y, window.height, home->y, home->height)),
  };
}

}  // namespace notewell::tray
