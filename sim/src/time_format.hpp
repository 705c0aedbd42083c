#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace notewell::sim {

// Every instant in the simulator is milliseconds since the Unix epoch, UTC.
using TimeMs = std::int64_t;

inline constexpr TimeMs one_second = 1000;
inline constexpr TimeMs one_minute = 60 * one_second;
inline constexpr TimeMs one_hour = 60 * one_minute;
inline constexpr TimeMs one_day = 24 * one_hour;

// "2024-05-01T08:30:00Z", as GitHub writes instants.
std::string iso8601_seconds(TimeMs time);
// "2024-05-01T08:30:00.123Z", as GitLab writes them.
std::string iso8601_millis(TimeMs time);
// "Wed, 01 May 2024 08:30:00 GMT", for Last-Modified and friends.
std::string http_date(TimeMs time);

// Accepts "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" with optional fraction and a "Z" or "+hh:mm"
// suffix (a missing zone counts as UTC).
std::optional<TimeMs> parse_iso8601(std::string_view text);
std::optional<TimeMs> parse_http_date(std::string_view text);

}  // namespace notewell::sim
