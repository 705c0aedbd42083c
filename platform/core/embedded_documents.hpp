#pragma once

#include <span>
#include <string_view>

#include "core/documents.hpp"

namespace notewell {

// The UI build, generated into the executable at build time.
std::span<const EmbeddedDocument> embedded_documents();

// The page script that installs the bridge: it declares the JavaScript function
// installNotewellBridge(window, {windowLabel, platform}).
std::string_view bridge_script_source();

}  // namespace notewell
