/*
 * Registers the UI's routes. /config.js is always registered; the catch-all that serves resolved
 * documents is added only when a UI build is present. Both handlers hold the context by reference,
 * so it must outlive the server.
 */
#include "ui_routes.hpp"

#include <httplib.h>

#include "ui_documents.hpp"

namespace notewell::site {

void add_ui_routes(httplib::Server& server, const SiteContext& context) {
  server.Get("/config.js", [&context](const httplib::Request&, httplib::Response& response) {
    response.set_header("Cache-Control", "no-cache");
    response.set_content(ui_config_script(context.config, context.public_url), "text/javascript");
  });
  if (!context.ui) return;
  server.Get(".*", [&context](const httplib::Request& request, httplib::Response& response) {
    const UiDocument& document = context.ui->resolve(request.path);
    if (!document.csp.empty()) {
      response.set_header("Content-Security-Policy", document.csp);
      response.set_header("Cache-Control", "no-cache");
    } else if (request.path.starts_with("/_app/immutable/")) {
      response.set_header("Cache-Control", "public, max-age=31536000, immutable");
    } else {
      response.set_header("Cache-Control", "no-cache");
    }
    response.set_content(document.content, document.content_type);
  });
}

}  // namespace notewell::site
