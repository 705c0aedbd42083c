#include "core/tray_state.hpp"

#include <algorithm>
#include <limits>

namespace notewell::tray {
namespace {

std::int32_t clamp_to_int32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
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

}  // namespace notewell::tray
