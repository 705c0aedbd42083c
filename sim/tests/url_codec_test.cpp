/*
 * Tests for percent decoding, for query-string parsing and encoding, and for splitting a request
 * target into decoded path segments and a raw query. A case table fixes the decoding rules, and
 * fixed strings pin down how QueryParams and split_target behave. A seeded fuzz loop runs random
 * targets through SimRequest::make and checks that each query survives an encode followed by a
 * parse.
 */
#include "http/url_codec.hpp"

#include <gtest/gtest.h>

#include "http/message.hpp"
#include "prng.hpp"

namespace notewell::sim {
namespace {

TEST(UrlCodec, DecodesEscapesAndKeepsBrokenOnesLiteral) {
  struct Case {
    const char* text;
    bool plus_as_space;
    const char* expected;
  };
  // A lone %, one hex digit or non-hex digits stay as written. + becomes a space only with
  // plus_as_space, and an escaped %2b decodes to + even then.
  const Case cases[] = {
      {"a%2Fb", false, "a/b"}, {"a+b", true, "a b"},
      {"a+b", false, "a+b"},   {"%41%62", false, "Ab"},
      {"%", false, "%"},       {"%4", false, "%4"},
      {"%zz", false, "%zz"},   {"100%", true, "100%"},
      {"%2b", true, "+"},      {"caf%C3%A9", false, "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_decode(c.text, c.plus_as_space), c.expected) << c.text;
  }
}

TEST(UrlCodec, QueryParamsParseRepeatAndEncode) {
  // The empty pair between && leaves no entry, and flag gets an empty value. Both all entries are
  // kept, with get returning the first, and an empty key is allowed.
  const QueryParams params = QueryParams::parse("all=true&page=2&&flag&x=a%20b&all=false&=v");
  EXPECT_EQ(params.get("all"), "true");
  EXPECT_EQ(params.get("page"), "2");
  EXPECT_EQ(params.get("flag"), "");
  EXPECT_EQ(params.get("x"), "a b");
  EXPECT_EQ(params.get(""), "v");
  EXPECT_FALSE(params.get("missing").has_value());
  QueryParams changed = params;
  changed.set("page", "3");
  // set replaced page where it stood, flag is written back as flag=, and the decoded space is
  // escaped again as %20.
  EXPECT_EQ(changed.encode(), "all=true&page=3&flag=&x=a%20b&all=false&=v");
}

TEST(UrlCodec, TargetsSplitIntoDecodedSegments) {
  const SplitTarget nested =
      split_target("/api/v4/projects/group%2Fsub%2Fproject/events?per_page=50");
  // Splitting comes before decoding, so %2F stays inside one segment: api, v4, projects,
  // group/sub/project, events.
  ASSERT_EQ(nested.segments.size(), 5u);
  EXPECT_EQ(nested.segments[3], "group/sub/project");
  EXPECT_EQ(nested.raw_query, "per_page=50");
  EXPECT_TRUE(split_target("/").segments.empty());
  EXPECT_TRUE(split_target("").segments.empty());
  // Empty segments from // and from a trailing / are kept; the leading / adds none.
  EXPECT_EQ(split_target("/a//b/").segments, (std::vector<std::string>{"a", "", "b", ""}));
  // Everything from # on is left out of raw_query.
  EXPECT_EQ(split_target("/x?y=1#frag").raw_query, "y=1");
}

// Random targets never crash the parsers, and an encoded query parses back to itself.
TEST(UrlCodec, FuzzedTargetsAreHandled) {
  Prng rng(123);
  const std::string alphabet = "ab/%2F?&=+#0zZ \xC3\xA9";
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const auto length = rng.below(40);
    for (std::uint64_t j = 0; j < length; ++j) text.push_back(alphabet[rng.below(alphabet.size())]);
    const SimRequest request = SimRequest::make("GET", text);
    const QueryParams again = QueryParams::parse(request.query.encode());
    // Compares whole entry lists, so order and duplicate keys must survive too.
    EXPECT_EQ(again.entries(), request.query.entries()) << text;
  }
}

}  // namespace
}  // namespace notewell::sim
