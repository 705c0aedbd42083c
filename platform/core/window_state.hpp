#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace notewell {

// What is remembered of one window between runs.
struct WindowRecord {
  double width = 0;  // inner size, logical points
  double height = 0;
  std::int32_t x = 0;  // outer position, physical pixels
  std::int32_t y = 0;
  bool maximized = false;
  bool visible = false;
  bool decorated = false;
  bool fullscreen = false;

  bool operator==(const WindowRecord&) const = default;
};

using WindowStateMap = std::map<std::string, WindowRecord, std::less<>>;

struct DisplayRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// What a window reports while it runs.
struct WindowObservation {
  double width = 0, height = 0;
  std::int32_t x = 0, y = 0;
  bool maximized = false;
  bool visible = false;
  bool decorated = false;
  bool fullscreen = false;
};

// Size is taken only while not maximised and when both sides are above 0; position only while
// not maximised; the flags always.
void record_observation(WindowRecord& record, const WindowObservation& seen);

// Steps to apply, in this order: decorations, size, position, maximise, fullscreen, visibility.
struct RestorePlan {
  bool decorated = true;
  std::optional<std::pair<double, double>> size;
  std::optional<std::pair<std::int32_t, std::int32_t>> position;  // only when on a display
  bool maximize = false;
  bool fullscreen = false;
  bool visible = false;

  bool operator==(const RestorePlan&) const = default;
};

// Nothing to restore when there is no record or it equals an empty record.
std::optional<RestorePlan> plan_restore(const WindowRecord* record,
                                        std::span<const DisplayRect> displays);

// JSON object keyed by window label; unreadable text gives an empty map, and a record with a
// field of the wrong type (or a coordinate outside 32 bits) is left out.
std::string serialize_window_state(const WindowStateMap& state);
WindowStateMap parse_window_state(std::string_view text);

inline constexpr std::string_view window_state_file_name = "window-state.json";

}  // namespace notewell
