/*
 * Tests is_open_allowed from both sides: the web, mail and phone links it must pass, and the other
 * schemes, wrong case, leading text, too-short addresses, raw control bytes, attachment requests
 * in mailto links and very long inputs it must refuse or settle. Each failing URL is printed with
 * its expectation.
 */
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

TEST(OpenScope, RefusesControlCharactersAndLineBreaksAnywhere) {
  for (const std::string_view url :
       {"https://a\n", "https://ab\nc", "https://github.com/x\r\nHost: evil", "https://a.b/\tc",
        "mailto:a@b.c?subject=x\nBcc: d@e.f", "tel:123\x7F", "https://a.b/\x01"}) {
    EXPECT_FALSE(is_open_allowed(url)) << url;
  }
  // Encoded line breaks are ordinary text to a handler (a mail body keeps them).
  EXPECT_TRUE(is_open_allowed("mailto:a@b.c?body=line%0Aline"));
  // Bytes from 0x80 up, as in UTF-8 text, pass because the check compares them as unsigned values.
  EXPECT_TRUE(is_open_allowed(std::string("https://a.b/\xC3\xA9")));
}

TEST(OpenScope, RefusesMailtoLinksThatAskForAnAttachment) {
  // Names are percent-decoded, lower-cased and stripped of spaces and '+' before comparison, both
  // '&' and ';' separate parameters, and a name without '=' still counts.
  for (const std::string_view url :
       {"mailto:a@b.c?attach=/home/u/.ssh/id_rsa", "mailto:a@b.c?subject=x&attachment=file:///etc",
        "mailto:a@b.c?ATTACH=x", "mailto:a@b.c?body=x;attach=y", "mailto:a@b.c?%61ttach=x",
        "mailto:a@b.c?attachments=x", "mailto:a@b.c?subject=x&+attach=y", "mailto:a@b.c?attach"}) {
    EXPECT_FALSE(is_open_allowed(url)) << url;
  }
  // Only names matter: "attach" as a value or "attached" as a name passes, and the attachment
  // check applies to mailto links only.
  for (const std::string_view url :
       {"mailto:a@b.c?subject=attach", "mailto:a@b.c?body=attach%3Dx", "mailto:a@b.c?attached=1",
        "https://example.com/?attach=x", "mailto:a@b.c?subject=hi&body=there"}) {
    EXPECT_TRUE(is_open_allowed(url)) << url;
  }
}

TEST(OpenScope, LongUrlsAreDecidedWithoutExhaustingTheStack) {
  // Regression: std::regex recursed once per character of ".+" and crashed near 100 kB.
  const std::string tail(2'000'000, 'x');
  // The regex sees only the first 64 characters, while the control-character scan still reads the
  // whole string, as the newline case shows.
  EXPECT_TRUE(is_open_allowed("https://github.com/?q=" + tail));
  EXPECT_FALSE(is_open_allowed("file:///" + tail));
  EXPECT_FALSE(is_open_allowed("https://\n" + tail));
}

}  // namespace
}  // namespace notewell
