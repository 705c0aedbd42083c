/*
 * Remembers window geometry and flags across runs and turns them into a restore plan.
 * record_observation folds live window reports into a WindowRecord, and serialize_window_state and
 * parse_window_state move a map of records keyed by label to and from JSON. plan_restore then
 * checks the record against the current displays: a position is kept only if it lies on one, and
 * the size is clamped to the display found, or to the largest. Parsing is lenient per aspect, so
 * one bad value drops only that aspect and not the whole record.
 */
#include "core/window_state.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace notewell {
namespace {

using nlohmann::json;

// The edges are widened to 64 bits so that x + width cannot overflow; for example a display at
// max-10 with width max gives a right edge near 2^32. Right and bottom edges are exclusive.
bool contains(const DisplayRect& display, std::int32_t x, std::int32_t y) {
  const std::int64_t left = display.x;
  const std::int64_t top = display.y;
  return x >= left && x < left + display.width && y >= top && y < top + display.height;
}

// Integers and floats are both accepted. Infinite, zero, negative and implausibly large sides all
// give nullopt.
std::optional<double> read_side(const json* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  const double side = value->get<double>();
  if (!std::isfinite(side) || side <= 0 || side > largest_plausible_side) return std::nullopt;
  return side;
}

// Floats such as 1.5 are refused. The JSON library can hold an integer as unsigned or signed, so
// both branches check against the int32 range; 4294967296 fails in the unsigned branch.
std::optional<std::int32_t> read_coordinate(const json* pointer) {
  if (pointer == nullptr || !pointer->is_number_integer()) {
    return std::nullopt;
  }
  const json& value = *pointer;
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
  }
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(number);
}

// Only called on values already checked to be objects.
const json* field(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() ? &*found : nullptr;
}

std::optional<bool> read_flag(const json& object, const char* key) {
  const json* value = field(object, key);
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

// One record, aspect by aspect: a bad value costs only its own aspect.
std::optional<WindowRecord> read_record(const json& value) {
  // A non-object entry gives nullopt so the caller drops that label entirely, whereas an object
  // with no usable aspect still comes back as an empty record.
  if (!value.is_object()) {
    return std::nullopt;
  }
  WindowRecord record;
  const auto width = read_side(field(value, "width"));
  const auto height = read_side(field(value, "height"));
  // A size or a position needs both of its values; with only one of them the aspect is absent.
  if (width && height) record.size = std::pair{*width, *height};
  const auto x = read_coordinate(field(value, "x"));
  const auto y = read_coordinate(field(value, "y"));
  if (x && y) record.position = std::pair{*x, *y};
  record.maximized = read_flag(value, "maximized");
  record.visible = read_flag(value, "visible");
  record.decorated = read_flag(value, "decorated");
  record.fullscreen = read_flag(value, "fullscreen");
  return record;
}

// The first display in the given order that contains the point wins, in case displays overlap.
const DisplayRect* display_at(std::span<const DisplayRect> displays, std::int32_t x,
                              std::int32_t y) {
  for (const DisplayRect& display : displays) {
    if (contains(display, x, y)) return &display;
  }
  return nullptr;
}

// Areas are multiplied in 64 bits. The strict comparison keeps the earlier display on a tie, and
// an empty span gives nullptr.
const DisplayRect* largest(std::span<const DisplayRect> displays) {
  const DisplayRect* best = nullptr;
  for (const DisplayRect& display : displays) {
    if (best == nullptr ||
        std::int64_t{display.width} * display.height > std::int64_t{best->width} * best->height) {
      best = &display;
    }
  }
  return best;
}

double logical_side(std::int32_t physical, std::int32_t scale) {
  // A scale below 1 is treated as 1 to avoid dividing by zero; a 3840-pixel side at scale 2 is
  // 1920 points.
  return static_cast<double>(physical) / std::max<std::int32_t>(scale, 1);
}

}  // namespace

void record_observation(WindowRecord& record, const WindowObservation& seen) {
  // While maximised the reported size and position are those of the maximised frame, so the
  // earlier normal geometry is kept for restoring.
  if (!seen.maximized) {
    if (seen.width > 0 && seen.height > 0) {
      record.size = std::pair{seen.width, seen.height};
    }
    record.position = std::pair{seen.x, seen.y};
  }
  record.maximized = seen.maximized;
  record.visible = seen.visible;
  record.decorated = seen.decorated;
  record.fullscreen = seen.fullscreen;
}

std::optional<RestorePlan> plan_restore(const WindowRecord* record,
                                        std::span<const DisplayRect> displays,
                                        WindowDefaults configured) {
  // An empty record has no aspect to restore, so nullopt leaves the window entirely to its
  // configuration.
  if (record == nullptr || *record == WindowRecord{}) {
    return std::nullopt;
  }
  RestorePlan plan;
  plan.decorated = record->decorated.value_or(configured.decorated);
  const DisplayRect* home = nullptr;
  if (record->position) {
    home = display_at(displays, record->position->first, record->position->second);
    if (home != nullptr) plan.position = record->position;
  }
  // A dropped or absent position still needs a display to clamp against, so the largest one is
  // used; with no displays at all home stays null and the size is kept unclamped.
  if (home == nullptr) home = largest(displays);
  // A record written while the window was always maximised has no size of its own.
  if (record->size) {
    auto [width, height] = *record->size;
    // A display with a zero side would clamp the size to zero, so clamping needs both sides
    // positive.
    if (home != nullptr && home->width > 0 && home->height > 0) {
      width = std::min(width, logical_side(home->width, home->scale));
      height = std::min(height, logical_side(home->height, home->scale));
    }
    plan.size = std::pair{width, height};
  }
  plan.maximize = record->maximized.value_or(false);
  plan.fullscreen = record->fullscreen.value_or(false);
  // A window configured visible is shown unless this is a quiet start. In every other case the
  // recorded visibility is used, falling back to the configured one, so a window left shown
  // appears even when configured hidden.
  plan.visible = configured.visible && !configured.quiet_start
                     ? true
                     : record->visible.value_or(configured.visible);
  return plan;
}

std::string serialize_window_state(const WindowStateMap& state) {
  // Absent aspects are left out rather than written as null, which is what lets a partial record
  // survive a round trip.
  json document = json::object();
  for (const auto& [label, record] : state) {
    json entry = json::object();
    if (record.size) {
      entry["width"] = record.size->first;
      entry["height"] = record.size->second;
    }
    if (record.position) {
      entry["x"] = record.position->first;
      entry["y"] = record.position->second;
    }
    const std::pair<const char*, const std::optional<bool>&> flags[] = {
        {"maximized", record.maximized},
        {"visible", record.visible},
        {"decorated", record.decorated},
        {"fullscreen", record.fullscreen},
    };
    for (const auto& [name, flag] : flags) {
      if (flag) entry[name] = *flag;
    }
    document[label] = std::move(entry);
  }
  // Indented by two, non-ASCII kept as is, and invalid UTF-8 in a label replaced instead of
  // throwing; a trailing newline ends the file.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

WindowStateMap parse_window_state(std::string_view text) {
  // With exceptions turned off, malformed text yields a discarded value, which is then checked
  // below instead of being caught.
  const json document = json::parse(text.begin(), text.end(), nullptr, false);
  WindowStateMap state;
  if (document.is_discarded() || !document.is_object()) {
    return state;
  }
  for (const auto& [label, value] : document.items()) {
    // Labels whose value is not an object are skipped; the remaining labels are still read.
    if (auto record = read_record(value)) {
      state.emplace(label, *record);
    }
  }
  return state;
}

}  // namespace notewell
