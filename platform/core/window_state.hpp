#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace notewell {

// What is remembered of one window between runs. Each aspect is absent when it was never seen
// or when the stored value could not be trusted; an absent aspect keeps the configured value.
struct WindowRecord {
  std::optional<std::pair<double, double>> size = std::nullopt;  // inner, logical points
  std::optional<std::pair<std::int32_t, std::int32_t>> position = std::nullopt;  // outer, pixels
  std::optional<bool> maximized = std::nullopt;
  std::optional<bool> visible = std::nullopt;
  std::optional<bool> decorated = std::nullopt;
  std::optional<bool> fullscreen = std::nullopt;

  bool operator==(const WindowRecord&) const = default;
};

using WindowStateMap = std::map<std::string, WindowRecord, std::less<>>;

// One monitor, in physical pixels; `scale` converts to logical points.
struct DisplayRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::int32_t scale = 1;
};

// A stored side above this is not a window anyone had: the aspect is dropped, not clamped.
inline constexpr double largest_plausible_side = 100000;

// What the window is configured with, for the aspects a record lacks.
struct WindowDefaults {
  bool visible = true;
  bool decorated = true;
  // A window configured visible comes back hidden, as it was left, only on a quiet start (at
  // login, with a tray icon to bring it back); a user who launched the app sees it.
  bool quiet_start = false;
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

// Nothing to restore when there is no record or it has no aspect. The size is clamped to the
// display the window lands on (the largest one when its position is dropped).
std::optional<RestorePlan> plan_restore(const WindowRecord* record,
                                        std::span<const DisplayRect> displays,
                                        WindowDefaults configured = {});

// JSON object keyed by window label; unreadable text gives an empty map. Each aspect is read on
// its own: a size needs both sides finite, above 0 and plausible, a position both coordinates
// integral and within 32 bits, a flag a boolean; anything else leaves that aspect absent.
std::string serialize_window_state(const WindowStateMap& state);
WindowStateMap parse_window_state(std::string_view text);

inline constexpr std::string_view window_state_file_name = "window-state.json";

}  // namespace notewell
