/*
 * Builds the site's small standalone HTML notice pages. The sign-in error page is the general
 * notice page with its link fixed to "/login". Every caller-supplied string is escaped before it
 * is placed in the markup.
 */
#include "pages.hpp"

#include "core/markup_escape.hpp"

namespace notewell::site {

std::string sign_in_error_page(std::string_view heading, std::string_view explanation) {
  // The fixed target and label go through the same escaping in notice_page as any caller-supplied
  // link.
  return notice_page(heading, explanation, "/login", "Back to log in");
}

std::string notice_page(std::string_view heading, std::string_view explanation,
                        std::string_view link, std::string_view link_text) {
  // The heading is escaped once and used in both the title and the h1; quotes are escaped too,
  // because the link sits inside an href attribute.
  const std::string title = escape_markup(heading, EscapeQuotes::yes);
  return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>Notewell • " +
         title +
         "</title><style>body{font-family:system-ui,sans-serif;max-width:32rem;margin:4rem "
         "auto;padding:0 2rem;line-height:1.5}a{color:#3b82f6}</style></head><body><h1>" +
         title + "</h1><p>" + escape_markup(explanation, EscapeQuotes::yes) + "</p><p><a href=\"" +
         escape_markup(link, EscapeQuotes::yes) + "\">" +
         escape_markup(link_text, EscapeQuotes::yes) + "</a></p></body></html>\n";
}

}  // namespace notewell::site
