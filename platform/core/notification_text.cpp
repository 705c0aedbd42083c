#include "core/notification_text.hpp"

#include <algorithm>

namespace notewell {

std::string escape_notification_markup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

NotificationText notification_text(std::string_view title, std::string_view body,
                                   std::span<const std::string> server_capabilities) {
  if (std::ranges::find(server_capabilities, "body-markup") == server_capabilities.end()) {
    return {std::string(title), std::string(body)};
  }
  return {escape_notification_markup(title), escape_notification_markup(body)};
}

}  // namespace notewell
