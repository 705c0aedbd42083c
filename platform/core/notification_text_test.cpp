/*
 * Tests escape_markup on a table of texts, and notification_text with capability lists that do or
 * do not hold exactly "body-markup".
 */
#include "core/notification_text.hpp"

#include "core/markup_escape.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace notewell {
namespace {

TEST(NotificationMarkup, EscapesTheThreeMarkupCharacters) {
  // An entity already present, like "&amp;", is escaped again, since every ampersand is.
  const std::array<std::pair<std::string_view, std::string_view>, 5> cases{{
      {"", ""},
      {"plain text, é", "plain text, é"},
      {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
      {"R&D <img src=x>", "R&amp;D &lt;img src=x&gt;"},
      {"&amp; stays literal", "&amp;amp; stays literal"},
  }};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(escape_markup(text), expected) << text;
  }
}

TEST(NotificationMarkup, EscapesOnlyForServersThatReadMarkup) {
  const std::vector<std::string> markup{"actions", "body", "body-markup"};
  // Has "body-hyperlinks" but not "body-markup", so the text passes unchanged.
  const std::vector<std::string> plain{"actions", "body", "body-hyperlinks"};
  EXPECT_EQ(notification_text("<a href='x'>PR</a> & more", "1 < 2", markup),
            (NotificationText{"&lt;a href='x'&gt;PR&lt;/a&gt; &amp; more", "1 &lt; 2"}));
  EXPECT_EQ(notification_text("<i>x</i>", "a & b", plain), (NotificationText{"<i>x</i>", "a & b"}));
  // No capabilities at all also leaves the text as written.
  EXPECT_EQ(notification_text("<i>x</i>", "a & b", {}), (NotificationText{"<i>x</i>", "a & b"}));
}

}  // namespace
}  // namespace notewell
