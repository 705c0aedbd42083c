/*
 * Converts between millisecond UTC instants and the three text forms the simulated services use,
 * and parses two of those forms back. Formatting goes through split, which floors the instant to a
 * whole day count, turns that day count into a proleptic Gregorian date with civil_from_days, and
 * keeps the remainder as the time of day and the weekday. Parsing walks the text with a Scanner
 * that consumes fixed-width fields and literals from left to right, checks ranges and whether the
 * date exists, and rebuilds the instant with days_from_civil. Either parser returns nullopt for
 * any text that does not match its form exactly.
 */
#include "time_format.hpp"

#include <array>
#include <cstdio>

namespace notewell::sim {
namespace {

// A calendar date; year is 64-bit so that any day count civil_from_days can produce still fits.
struct Civil {
  std::int64_t year;
  int month;
  int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the previous year and a leap
  // day falls at the end of the counted year; e.g. 2024-02-10 is worked out inside year 2023.
  y -= m <= 2 ? 1 : 0;
  // era counts 400-year cycles, floored toward negative infinity for years below 0; 146097 is the
  // number of days in one cycle (400 * 365 + 97 leap days).
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Day of the year counted from March 1; e.g. May 1 gives (153 * 2 + 2) / 5 + 0 = 61, the 31 days
  // of March plus the 30 of April.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant moves the origin from March 1 of year 0 to 1970-01-01, so days_from_civil(1970,
  // 1, 1) is 0.
  return era * 146097 + doe - 719468;
}

Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Removes the leap days already passed so that the last day of a leap cycle stays in its own
  // year; yoe ends up in 0..399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Turns the March-based month index back into 1..12, and the next line moves January and
  // February into the following year again.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  // Rounds toward negative infinity rather than toward zero; e.g. floor_div(-1, one_day) is -1,
  // not 0.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

struct Parts {
  Civil date;
  int hour, minute, second, millis;
  int weekday;  // 0 = Sunday
};

// Works for instants before the epoch because of floor_div; e.g. -1 gives 1969-12-31 23:59:59.999.
Parts split(TimeMs time) {
  const std::int64_t days = floor_div(time, one_day);
  const std::int64_t in_day = time - days * one_day;
  Parts parts{civil_from_days(days),
              static_cast<int>(in_day / one_hour),
              static_cast<int>(in_day / one_minute % 60),
              static_cast<int>(in_day / one_second % 60),
              static_cast<int>(in_day % one_second),
              static_cast<int>(((days % 7) + 11) % 7)};
  return parts;
}

constexpr std::array<std::string_view, 7> weekdays = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Each method either consumes what it matched and returns true, or leaves the position where it
// was and returns false, so a failed match can be followed by another attempt at the same spot.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  // Reads exactly count ASCII digits with no sign; out is written only on success.
  bool digits(int count, int& out) {
    if (pos_ + static_cast<std::size_t>(count) > text_.size()) return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[pos_ + static_cast<std::size_t>(i)];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += static_cast<std::size_t>(count);
    out = value;
    return true;
  }
  bool literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // substr clamps at the end of the text, so a remainder shorter than w just fails the comparison.
  bool word(std::string_view w) {
    if (text_.substr(pos_, w.size()) == w) {
      pos_ += w.size();
      return true;
    }
    return false;
  }
  bool at_end() const { return pos_ == text_.size(); }
  // Gives nullopt at the end of the text, so comparing the result with a char is then false.
  std::optional<char> peek() const {
    return pos_ < text_.size() ? std::optional<char>(text_[pos_]) : std::nullopt;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Finds the month's length as the gap between two first days; e.g. 2023-02 has 28 days, so day 29
// is rejected, while 2024-02 has 29. Years before 1970 are rejected.
bool valid_date(int year, int month, int day) {
  if (year < 1970 || month < 1 || month > 12 || day < 1) return false;
  const int next_month_year = month == 12 ? year + 1 : year;
  const int next_month = month == 12 ? 1 : month + 1;
  const std::int64_t length =
      days_from_civil(next_month_year, next_month, 1) - days_from_civil(year, month, 1);
  return day <= length;
}

}  // namespace

// Truncates to whole seconds; the milliseconds are dropped.
std::string iso8601_seconds(TimeMs time) {
  const Parts p = split(time);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d:%02dZ",
                static_cast<long long>(p.date.year), p.date.month, p.date.day, p.hour, p.minute,
                p.second);
  return buffer;
}

std::string iso8601_millis(TimeMs time) {
  const Parts p = split(time);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ",
                static_cast<long long>(p.date.year), p.date.month, p.date.day, p.hour, p.minute,
                p.second, p.millis);
  return buffer;
}

// e.g. an instant of 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
std::string http_date(TimeMs time) {
  const Parts p = split(time);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04lld %02d:%02d:%02d GMT",
                weekdays[static_cast<std::size_t>(p.weekday)].data(), p.date.day,
                months[static_cast<std::size_t>(p.date.month - 1)].data(),
                static_cast<long long>(p.date.year), p.hour, p.minute, p.second);
  return buffer;
}

std::optional<TimeMs> parse_iso8601(std::string_view text) {
  Scanner in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  if (!in.digits(4, year) || !in.literal('-') || !in.digits(2, month) || !in.literal('-') ||
      !in.digits(2, day)) {
    return std::nullopt;
  }
  // A date alone, with nothing after it, is midnight UTC.
  if (!valid_date(year, month, day)) return std::nullopt;
  TimeMs offset = 0;
  if (!in.at_end()) {
    if (!in.literal('T') || !in.digits(2, hour) || !in.literal(':') || !in.digits(2, minute) ||
        !in.literal(':') || !in.digits(2, second)) {
      return std::nullopt;
    }
    // A second of 60 is accepted and carries into the next minute; e.g. 23:59:60Z equals 00:00:00Z
    // of the next day.
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
    if (in.literal('.')) {
      int digit = 0;
      int scale = 100;
      int count = 0;
      // Reads up to nine fraction digits, but only the first three carry weight; e.g. ".1239"
      // gives 123 and ".5" gives 500.
      while (count < 9 && in.digits(1, digit)) {
        millis += digit * scale;
        scale /= 10;
        ++count;
      }
      if (count == 0) return std::nullopt;
    }
    // "Z" is consumed and leaves the offset at 0; when neither "Z" nor a sign follows, the time
    // counts as UTC.
    if (in.literal('Z')) {
    } else if (in.peek() == '+' || in.peek() == '-') {
      const bool negative = in.literal('-');
      if (!negative) in.literal('+');
      int zone_hours = 0, zone_minutes = 0;
      if (!in.digits(2, zone_hours) || !in.literal(':') || !in.digits(2, zone_minutes) ||
          zone_hours > 23 || zone_minutes > 59) {
        return std::nullopt;
      }
      // The offset is subtracted below; e.g. 10:00:00+05:30 becomes 04:30:00Z.
      offset = (zone_hours * one_hour + zone_minutes * one_minute) * (negative ? -1 : 1);
    }
    // Any leftover text fails here, such as a tenth fraction digit or trailing characters.
    if (!in.at_end()) return std::nullopt;
  }
  return days_from_civil(year, month, day) * one_day + hour * one_hour + minute * one_minute +
         second * one_second + millis - offset;
}

std::optional<TimeMs> parse_http_date(std::string_view text) {
  Scanner in(text);
  bool weekday_found = false;
  // The weekday name must be present, but it is never compared with the date.
  for (auto name : weekdays) {
    if (in.word(name)) {
      weekday_found = true;
      break;
    }
  }
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!weekday_found || !in.literal(',') || !in.literal(' ') || !in.digits(2, day) ||
      !in.literal(' ')) {
    return std::nullopt;
  }
  int month = 0;
  for (std::size_t i = 0; i < months.size(); ++i) {
    if (in.word(months[i])) {
      month = static_cast<int>(i) + 1;
      break;
    }
  }
  // Every field has a fixed width; e.g. the day must be written "01", and the text must end right
  // after " GMT".
  if (month == 0 || !in.literal(' ') || !in.digits(4, year) || !in.literal(' ') ||
      !in.digits(2, hour) || !in.literal(':') || !in.digits(2, minute) || !in.literal(':') ||
      !in.digits(2, second) || !in.word(" GMT") || !in.at_end()) {
    return std::nullopt;
  }
  if (!valid_date(year, month, day) || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  // The form has no fraction, so the result is always a whole second.
  return days_from_civil(year, month, day) * one_day + hour * one_hour + minute * one_minute +
         second * one_second;
}

}  // namespace notewell::sim
