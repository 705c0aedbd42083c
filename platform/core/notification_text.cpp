/*
 * Copies title and body unchanged unless the capability list holds exactly "body-markup", in which
 * case both go through escape_markup.
 */
#include "core/notification_text.hpp"

#include "core/markup_escape.hpp"

#include <algorithm>

namespace notewell {

NotificationText notification_text(std::string_view title, std::string_view body,
                                   std::span<const std::string> server_capabilities) {
  if (std::ranges::find(server_capabilities, "body-markup") == server_capabilities.end()) {
    return {std::string(title), std::string(body)};
  }
  return {escape_markup(title), escape_markup(body)};
}

}  // namespace notewell
