/*
 * Checks that replace_invalid_utf8 keeps valid text byte for byte and turns stray bytes and
 * cut-off sequences into U+FFFD. Also checks that is_deep_link accepts only arguments that start
 * with the app scheme and "://" and have at least one more character.
 */
#include "core/deep_link.hpp"

#include <gtest/gtest.h>

namespace notewell {
namespace {

// The UTF-8 bytes of U+FFFD, the replacement every test expects.
const std::string fffd = "\xEF\xBF\xBD";

TEST(ReplaceInvalidUtf8, KeepsValidTextUnchanged) {
  // Ordinary and multi-byte text, which must come back unchanged.
  for (const std::string_view text :
       {"notewell://github_access_token=abc&gitlab_url=https%3A%2F%2Fgitlab.com", "caf\xC3\xA9",
        "\xE2\x82\xAC 5", "\xF0\x9F\x93\xAC mail", "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF",
        "\xED\x9F\xBF"}) {
    EXPECT_EQ(replace_invalid_utf8(text), text);
  }
  // An embedded NUL is valid and kept; the explicit length stops it from ending the text.
  EXPECT_EQ(replace_invalid_utf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(ReplaceInvalidUtf8, EmptyStaysEmpty) { EXPECT_EQ(replace_invalid_utf8(""), ""); }

TEST(ReplaceInvalidUtf8, ReplacesStrayBytes) {
  EXPECT_EQ(replace_invalid_utf8("a\xFF"
                                 "b"),
            "a" + fffd + "b");
  EXPECT_EQ(replace_invalid_utf8("\x80"), fffd);
  // Two bytes that cannot start a sequence give two replacements.
  EXPECT_EQ(replace_invalid_utf8("\xFE\xFF"), fffd + fffd);
}

TEST(ReplaceInvalidUtf8, ATruncatedSequenceIsOneReplacement) {
  // A sequence cut short by the end of input, or by a byte outside the continuation range, becomes
  // one replacement; the byte that stopped it is then read on its own.
  EXPECT_EQ(replace_invalid_utf8("\xE2\x82"), fffd);
  EXPECT_EQ(replace_invalid_utf8("x\xF0\x9F\x93"), "x" + fffd);
  EXPECT_EQ(replace_invalid_utf8("\xE2\x82z"), fffd + "z");
  EXPECT_EQ(replace_invalid_utf8("\xC3"), fffd);
}

TEST(ReplaceInvalidUtf8, OverlongsSurrogatesAndOutOfRangeAreReplacedBytewise) {
  // Here the second byte is out of range for its lead, so the lead alone is replaced, and each
  // following byte, now a stray continuation byte, is replaced too.
  EXPECT_EQ(replace_invalid_utf8("\xC0\xAF"), fffd + fffd);                        // overlong "/"
  EXPECT_EQ(replace_invalid_utf8("\xE0\x80\xAF"), fffd + fffd + fffd);             // overlong
  EXPECT_EQ(replace_invalid_utf8("\xED\xA0\x80"), fffd + fffd + fffd);             // surrogate D800
  EXPECT_EQ(replace_invalid_utf8("\xF4\x90\x80\x80"), fffd + fffd + fffd + fffd);  // above U+10FFFF
  EXPECT_EQ(replace_invalid_utf8("\xF5\x80"), fffd + fffd);
}

TEST(ReplaceInvalidUtf8, ValidTextAroundInvalidBytesSurvives) {
  // After a replacement, decoding restarts at the byte that broke the sequence, so the text that
  // follows still decodes.
  EXPECT_EQ(replace_invalid_utf8("caf\xC3\xA9\xC3(\xE2\x82\xAC"),
            "caf\xC3\xA9" + fffd + "(\xE2\x82\xAC");
}

TEST(IsDeepLink, OnlyArgumentsStartingWithTheAppSchemeAreLinks) {
  for (const std::string_view link :
       {"notewell://github_access_token=abc", "notewell://x", "notewell:///"}) {
    // The argument is streamed into the failure message so the failing case is named.
    EXPECT_TRUE(is_deep_link(link)) << link;
  }
  // Rejected: the bare scheme with nothing after "://", a different case, a leading space and the
  // scheme appearing later in the text.
  for (const std::string_view other :
       {"", "notewell://", "github_access_token=abc", "notewell:github_access_token=abc",
        "notewell:/x", "NOTEWELL://x", "https://notewell.example/x", " notewell://x",
        "xnotewell://a", "--set", "file:///tmp/notewell://x"}) {
    EXPECT_FALSE(is_deep_link(other)) << other;
  }
}

}  // namespace
}  // namespace notewell
