/*
 * Gives a view's pages the provider CORS allowlist built from the service addresses, leaving the
 * view unchanged when that list is empty.
 */
#include "gtk_cors_allowlist.hpp"

#include <string>
#include <vector>

#include "core/cors_allowlist.hpp"

namespace notewell::gtk {

void allow_provider_requests(WebKitWebView* view, const config::ServiceUrls& services) {
  const std::vector<std::string> patterns = documents::provider_cors_allowlist(services);
  if (patterns.empty()) return;
  std::vector<const char*> list;
  for (const std::string& pattern : patterns) list.push_back(pattern.c_str());
  list.push_back(nullptr);
  webkit_web_view_set_cors_allowlist(view, list.data());
}

}  // namespace notewell::gtk
