#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/config.hpp"

namespace notewell::documents {

// "scheme://host/*" for an http or https address, as a web view's CORS allowlist takes it;
// empty for anything else (see web_origin), so a bad value never widens the list. WebKit
// matches these patterns on the host alone: a pattern naming a port matches no request, so the
// port is left out and the pattern covers every port of that host.
std::string cors_allowlist_pattern(std::string_view url);

// The patterns of the provider API bases the pages call with credentials (the GitHub API and
// the default GitLab instance), each once. Requests to them need no CORS preflight.
std::vector<std::string> provider_cors_allowlist(const config::ServiceUrls& services);

}  // namespace notewell::documents
