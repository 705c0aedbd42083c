/*
 * Tests for the time formatting and parsing functions: ISO 8601 at second and millisecond
 * precision, HTTP dates, and parsing of both. Fixed instants check exact output, and a case table
 * fixes which ISO forms parse. A seeded fuzz loop checks that random timestamp-like text never
 * crashes the parsers and that anything parsed survives a round trip.
 */
#include "time_format.hpp"

#include <gtest/gtest.h>

#include "prng.hpp"

namespace notewell::sim {
namespace {

TEST(TimeFormat, WritesTheProvidersFormats) {
  const TimeMs time = 1'714'552'200'123;  // 2024-05-01T08:30:00.123Z, a Wednesday
  EXPECT_EQ(iso8601_seconds(time), "2024-05-01T08:30:00Z");
  EXPECT_EQ(iso8601_millis(time), "2024-05-01T08:30:00.123Z");
  EXPECT_EQ(http_date(time), "Wed, 01 May 2024 08:30:00 GMT");
  EXPECT_EQ(iso8601_seconds(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(http_date(951'782'400'000), "Tue, 29 Feb 2000 00:00:00 GMT");
}

TEST(TimeFormat, ParsesIsoTimestamps) {
  struct Case {
    const char* text;
    std::optional<TimeMs> expected;
  };
  // A fraction of .5 is 500 ms. The +02:00 offset names the same instant as 08:30Z, and text with
  // no zone is read as UTC. A bare date is midnight, 30,600,000 ms (8 h 30 min) before the 08:30
  // case. An impossible day, month or hour, an empty fraction, trailing text, or a space in place
  // of T all fail.
  const Case cases[] = {
      {"2024-05-01T08:30:00Z", 1'714'552'200'000},
      {"2024-05-01T08:30:00.123Z", 1'714'552'200'123},
      {"2024-05-01T08:30:00.5Z", 1'714'552'200'500},
      {"2024-05-01T10:30:00+02:00", 1'714'552'200'000},
      {"2024-05-01T08:30:00", 1'714'552'200'000},
      {"2024-05-01", 1'714'521'600'000},
      {"2024-02-30", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-05-01T25:00:00Z", std::nullopt},
      {"2024-05-01T08:30:00.Z", std::nullopt},
      {"2024-05-01T08:30:00Zjunk", std::nullopt},
      {"2024-05-01 08:30:00", std::nullopt},
      {"", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_iso8601(c.text), c.expected) << c.text;
}

TEST(TimeFormat, HttpDatesRoundTripAndRejectJunk) {
  // Only whole-second instants are used, since http_date writes no milliseconds.
  for (TimeMs time : {TimeMs{0}, TimeMs{1'714'552'200'000}, TimeMs{4'102'444'799'000}}) {
    EXPECT_EQ(parse_http_date(http_date(time)), time);
  }
  EXPECT_EQ(parse_http_date("Wed, 01 May 2024 08:30:00 UTC"), std::nullopt);
  // An unpadded day is rejected, as are an unknown weekday and any zone but GMT.
  EXPECT_EQ(parse_http_date("Wed, 1 May 2024 08:30:00 GMT"), std::nullopt);
  EXPECT_EQ(parse_http_date("Xyz, 01 May 2024 08:30:00 GMT"), std::nullopt);
}

// Random text built from the characters timestamps are made of never crashes the parsers,
// and whatever parses writes back to an equal instant.
TEST(TimeFormat, FuzzedInputIsHandled) {
  Prng rng(77);
  const std::string alphabet = "0123456789-T:.Z+ GMTWedMay,";
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    // Lengths run from 0 to 31, so the empty string is covered too.
    const auto length = rng.below(32);
    for (std::uint64_t j = 0; j < length; ++j) text.push_back(alphabet[rng.below(alphabet.size())]);
    if (const auto parsed = parse_iso8601(text)) {
      // Compared as optionals, so a reparse that failed would show up as well.
      EXPECT_EQ(parse_iso8601(iso8601_millis(*parsed)), parsed) << text;
    }
    (void)parse_http_date(text);
  }
}

}  // namespace
}  // namespace notewell::sim
