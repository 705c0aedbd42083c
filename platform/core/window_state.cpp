#include "core/window_state.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace notewell {
namespace {

using nlohmann::json;

bool contains(const DisplayRect& display, std::int32_t x, std::int32_t y) {
  const std::int64_t left = display.x;
  const std::int64_t top = display.y;
  return x >= left && x < left + display.width && y >= top && y < top + display.height;
}

std::optional<double> read_size(const json& value) {
  if (!value.is_number()) {
    return std::nullopt;
  }
  const double size = value.get<double>();
  if (!std::isfinite(size) || size < 0) {
    return std::nullopt;
  }
  return size;
}

std::optional<std::int32_t> read_coordinate(const json& value) {
  if (!value.is_number_integer()) {
    return std::nullopt;
  }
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

// One record; a missing field keeps its default, a field of the wrong type spoils the record.
std::optional<WindowRecord> read_record(const json& value) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  WindowRecord record;
  for (const auto& [key, field] : value.items()) {
    if (key == "width" || key == "height") {
      const auto size = read_size(field);
      if (!size) return std::nullopt;
      (key == "width" ? record.width : record.height) = *size;
    } else if (key == "x" || key == "y") {
      const auto coordinate = read_coordinate(field);
      if (!coordinate) return std::nullopt;
      (key == "x" ? record.x : record.y) = *coordinate;
    } else if (key == "maximized" || key == "visible" || key == "decorated" ||
               key == "fullscreen") {
      if (!field.is_boolean()) return std::nullopt;
      const bool flag = field.get<bool>();
      if (key == "maximized") record.maximized = flag;
      if (key == "visible") record.visible = flag;
      if (key == "decorated") record.decorated = flag;
      if (key == "fullscreen") record.fullscreen = flag;
    }
  }
  return record;
}

}  // namespace

void record_observation(WindowRecord& record, const WindowObservation& seen) {
  if (!seen.maximized) {
    if (seen.width > 0 && seen.height > 0) {
      record.width = seen.width;
      record.height = seen.height;
    }
    record.x = seen.x;
    record.y = seen.y;
  }
  record.maximized = seen.maximized;
  record.visible = seen.visible;
  record.decorated = seen.decorated;
  record.fullscreen = seen.fullscreen;
}

std::optional<RestorePlan> plan_restore(const WindowRecord* record,
                                        std::span<const DisplayRect> displays) {
  if (record == nullptr || *record == WindowRecord{}) {
    return std::nullopt;
  }
  RestorePlan plan;
  plan.decorated = record->decorated;
  // A record written while the window was always maximised has no size of its own.
  if (record->width > 0 && record->height > 0) {
    plan.size = std::pair{record->width, record->height};
  }
  for (const DisplayRect& display : displays) {
    if (contains(display, record->x, record->y)) {
      plan.position = std::pair{record->x, record->y};
      break;
    }
  }
  plan.maximize = record->maximized;
  plan.fullscreen = record->fullscreen;
  plan.visible = record->visible;
  return plan;
}

std::string serialize_window_state(const WindowStateMap& state) {
  json document = json::object();
  for (const auto& [label, record] : state) {
    document[label] = json{
        {"width", record.width},
        {"height", record.height},
        {"x", record.x},
        {"y", record.y},
        {"maximized", record.maximized},
        {"visible", record.visible},
        {"decorated", record.decorated},
        {"fullscreen", record.fullscreen},
    };
  }
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

WindowStateMap parse_window_state(std::string_view text) {
  const json document = json::parse(text.begin(), text.end(), nullptr, false);
  WindowStateMap state;
  if (document.is_discarded() || !document.is_object()) {
    return state;
  }
  for (const auto& [label, value] : document.items()) {
    if (auto record = read_record(value)) {
      state.emplace(label, *record);
    }
  }
  return state;
}

}  // namespace notewell
