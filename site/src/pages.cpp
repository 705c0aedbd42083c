#include "pages.hpp"

namespace notewell::site {

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string sign_in_error_page(std::string_view heading, std::string_view explanation) {
  return notice_page(heading, explanation, "/login", "Back to log in");
}

std::string notice_page(std::string_view heading, std::string_view explanation,
                        std::string_view link, std::string_view link_text) {
  const std::string title = html_escape(heading);
  return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>Notewell • " +
         title +
         "</title><style>body{font-family:system-ui,sans-serif;max-width:32rem;margin:4rem "
         "auto;padding:0 2rem;line-height:1.5}a{color:#3b82f6}</style></head><body><h1>" +
         title + "</h1><p>" + html_escape(explanation) + "</p><p><a href=\"" + html_escape(link) +
         "\">" + html_escape(link_text) + "</a></p></body></html>\n";
}

}  // namespace notewell::site
