#pragma once

#include <webkit2/webkit2.h>

#include "core/config.hpp"

namespace notewell::gtk {

// Lets the view's pages call the provider APIs without a CORS preflight. Every provider request
// carries credentials, so each new address would otherwise cost one more round trip first.
void allow_provider_requests(WebKitWebView* view, const config::ServiceUrls& services);

}  // namespace notewell::gtk
