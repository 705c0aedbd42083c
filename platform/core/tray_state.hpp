#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace notewell::tray {

// The tray icon as the commands see it; at most one exists.
struct State {
  bool present = false;
  std::string title;   // empty: no text beside the icon
  bool alert = false;  // alert image instead of the base image

  bool operator==(const State&) const = default;
};

// Absent fields leave their aspect unchanged; with no icon nothing changes.
void apply_update(State& state, const std::optional<std::string>& title,
                  std::optional<bool> new_icon);

// Removes any icon; show true then builds a fresh one (base image, no title).
void apply_toggle(State& state, bool show);

struct IconRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};
struct WindowSize {
  std::int32_t width = 0, height = 0;
};
struct Position {
  std::int32_t x = 0, y = 0;
  bool operator==(const Position&) const = default;
};

// Centred horizontally on the icon (integer division); top edge y - H when that is zero or
// more, else y.
Position tray_centred_position(IconRect icon, WindowSize window);

// A monitor's work area (without panels and docks), physical pixels.
struct Area {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// The centred position moved inside the work area of the monitor that holds the icon's centre
// (the nearest one when none does); a window larger than the area keeps its top-left corner in
// it. With no work area known the centred position stands.
Position tray_window_position(IconRect icon, WindowSize window, std::span<const Area> work_areas);

}  // namespace notewell::tray
