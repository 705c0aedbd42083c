#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/config.hpp"

namespace notewell::documents {

// The CSP source expressions ('sha256-…') of the inline scripts of an HTML document, so the
// policy allows exactly those and no other inline script.
std::vector<std::string> inline_script_hashes(std::string_view html);

// "scheme://host[:port]" of an http or https address; empty for anything else, and for
// addresses carrying characters that could end a policy directive.
std::string web_origin(std::string_view url);

// The Content-Security-Policy of an embedded HTML document: our own files and the given
// inline scripts; connections and images to the configured service addresses (and any https
// address, since a self-hosted GitLab is named by the user); images also as data; no frames.
std::string content_security_policy(const config::ServiceUrls& services,
                                    const std::vector<std::string>& script_hashes);

}  // namespace notewell::documents
