/*
 * Builds the simulator's standard responses, each a SimResponse with its status, body and
 * Content-Type set, plus the error body shapes of the two providers.
 */
#include "http/responses.hpp"

#include "core/markup_escape.hpp"

namespace notewell::sim {

SimResponse json_response(int status, const nlohmann::ordered_json& body) {
  SimResponse response;
  response.status = status;
  // dump() without an indent gives compact JSON, and ordered_json keeps keys in insertion order.
  response.body = body.dump();
  response.set_header("Content-Type", "application/json; charset=utf-8");
  return response;
}

SimResponse empty_response(int status) {
  SimResponse response;
  response.status = status;
  return response;
}

SimResponse text_response(int status, std::string body) {
  SimResponse response;
  response.status = status;
  response.body = std::move(body);
  response.set_header("Content-Type", "text/plain; charset=utf-8");
  return response;
}

SimResponse html_page(int status, std::string_view title, std::string_view body_html) {
  SimResponse response;
  response.status = status;
  // Only the title is escaped. body_html goes in as given, so callers must pass markup that is
  // already escaped.
  response.body = "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                  escape_markup(title) +
                  "</title><style>body{font-family:sans-serif;max-width:48rem;margin:3rem auto;"
                  "padding:0 1rem;line-height:1.5}code{background:#eee;padding:0 .2rem}</style>"
                  "</head><body>" +
                  std::string(body_html) + "</body></html>\n";
  response.set_header("Content-Type", "text/html; charset=utf-8");
  return response;
}

SimResponse redirect(std::string location) {
  SimResponse response;
  // A 302 with an empty body and the target in Location.
  response.status = 302;
  response.set_header("Location", std::move(location));
  return response;
}

SimResponse github_error(int status, std::string_view message) {
  // The status is repeated as a string inside the body.
  return json_response(status, {{"message", message},
                                {"documentation_url", "https://docs.github.com/rest"},
                                {"status", std::to_string(status)}});
}

SimResponse gitlab_error(int status, std::string_view what) {
  // A status of 404 with "Project Not Found" gives "404 Project Not Found"; an empty what leaves
  // just "404".
  std::string message = std::to_string(status);
  if (!what.empty()) message += " " + std::string(what);
  return json_response(status, {{"message", message}});
}

}  // namespace notewell::sim
