/*
 * Serves the web view's pages from documents embedded in the executable, through a custom URI
 * scheme. register_document_scheme hooks on_document_request into the web context and marks the
 * scheme as secure and CORS-enabled. Each request is resolved to a document, decompressed and
 * answered through finish, which builds a WebKit response with its headers. The config script is
 * rendered from the service URLs. HTML pages are rebuilt by served_html together with that script,
 * and they get a content security policy that allows their inline scripts by hash.
 */
#include "core/config.hpp"
#include "core/document_policy.hpp"
#include "core/served_html.hpp"
#include "gtk_app_impl.hpp"

namespace notewell::gtk {
namespace {

void finish(WebKitURISchemeRequest* request, int status, std::string body,
            std::string_view content_type, const std::string& policy = {}) {
  // Taken before body is moved from.
  const gsize size = body.size();
  // The body moves to the heap so the GBytes can point at its characters without a copy; the free
  // function deletes the string once the last reference to the bytes goes.
  auto* heap = new std::string(std::move(body));
  Bytes bytes(g_bytes_new_with_free_func(
      heap->data(), heap->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      heap));
  Object<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  Object<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  // The type goes both into the headers and, as a bare MIME type, into the response itself:
  // with nosniff, WebKit refuses style sheets and scripts whose type it cannot see.
  const std::string full_type(content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", full_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (!policy.empty())
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  // Everything before the first ';' is the MIME type, so "text/html; charset=utf-8" becomes
  // "text/html". With no ';', find returns npos and substr keeps the whole string.
  const std::string type = full_type.substr(0, full_type.find(';'));
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_document_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& app = *static_cast<App::Impl*>(data);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is treated as the root.
  const std::string_view path = raw_path != nullptr ? raw_path : "/";
  if (path == "/config.js") {
    finish(request, 200, config::render_config_script(app.options().service_urls),
           "text/javascript; charset=utf-8");
    return;
  }
  const EmbeddedDocument* document = app.documents().resolve(path);
  if (document == nullptr) {
    finish(request, 404, "not found", "text/plain; charset=utf-8");
    return;
  }
  auto body = decompress(*document);
  if (!body) {
    finish(request, 500, body.error().message, "text/plain; charset=utf-8");
    return;
  }
  const std::string_view type = content_type_for(document->path);
  // Other types go out as decompressed, without a Content-Security-Policy header.
  if (!type.starts_with("text/html")) {
    finish(request, 200, std::move(body).value(), type);
    return;
  }
  std::string page = documents::served_html(
      body.value(), config::render_config_script(app.options().service_urls));
  // The hashes are computed from the final page, so they match the inline scripts exactly as they
  // are served.
  const std::string policy = documents::content_security_policy(
      app.options().service_urls, documents::inline_script_hashes(page));
  finish(request, 200, std::move(page), type, policy);
}

}  // namespace

void register_document_scheme(App::Impl& app, WebKitWebContext* context) {
  const std::string scheme(config::document_scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_document_request, &app,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace notewell::gtk
