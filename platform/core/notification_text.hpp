#pragma once

#include <span>
#include <string>
#include <string_view>

namespace notewell {

// The title and body handed to the desktop's notification server.
struct NotificationText {
  std::string title;
  std::string body;

  bool operator==(const NotificationText&) const = default;
};

// A server that lists "body-markup" among its capabilities reads the text as markup (some
// read the title so too): both are escaped for it, and left as written for any other server.
NotificationText notification_text(std::string_view title, std::string_view body,
                                   std::span<const std::string> server_capabilities);

}  // namespace notewell
