#include "core/open_scope.hpp"

#include <gtest/gtest.h>

#include <string>

namespace notewell {
namespace {

TEST(OpenScope, AcceptsWebMailAndPhoneLinks) {
  for (const std::string_view url :
       {"https://github.com/notifications", "http://example.com",
        "https://gitlab.com/a/b/-/issues/1", "mailto:someone@example.com", "tel:0123456789",
        "https://ab", "https://localhost:8080/x", "http://127.0.0.1:3000/"}) {
    EXPECT_TRUE(is_open_allowed(url)) << url;
  }
}

TEST(OpenScope, RefusesEverythingElse) {
  for (const std::string_view url : {"",
                                     "file:///etc/passwd",
                                     "https://",
                                     "https://a",
                                     "http://",
                                     "https:///etc/passwd",
                                     "javascript:alert(1)",
                                     "JavaScript:alert(1)",
                                     "data:text/html,<b>x</b>",
                                     "notewell://github_access_token=x",
                                     "ftp://example.com",
                                     "mailto:",
                                     "mailto:@x",
                                     "tel:",
                                     "tel:+441234567890",
                                     "HTTPS://github.com",
                                     " https://github.com",
                                     "xhttps://github.com",
                                     "https:/github.com",
                                     "smb://server/share"}) {
    EXPECT_FALSE(is_open_allowed(url)) << url;
  }
}

TEST(OpenScope, RestMustNotBeOnlyALineBreak) {
  // "." does not match a line break, so the scope needs one more ordinary character.
  EXPECT_FALSE(is_open_allowed("https://a\n"));
  EXPECT_TRUE(is_open_allowed("https://ab\nc"));
}

TEST(OpenScope, LongUrlsAreDecidedWithoutExhaustingTheStack) {
  // Regression: std::regex recursed once per character of ".+" and crashed near 100 kB.
  const std::string tail(2'000'000, 'x');
  EXPECT_TRUE(is_open_allowed("https://github.com/?q=" + tail));
  EXPECT_FALSE(is_open_allowed("file:///" + tail));
  EXPECT_FALSE(is_open_allowed("https://\n" + tail));
}

}  // namespace
}  // namespace notewell
