#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site_config.hpp"

namespace notewell::site {

// The CSP source expressions ('sha256-…') of the inline scripts of an HTML document, so the
// policy allows exactly those and no other inline script.
std::vector<std::string> inline_script_hashes(std::string_view html);

// The Content-Security-Policy of a UI document: its own inline scripts, the site's own files,
// and the providers the UI talks to (any https GitLab instance, since users may name their
// own; plain-http provider addresses, as in tests, by their origin).
std::string ui_document_csp(const SiteConfig& config,
                            const std::vector<std::string>& script_hashes);

// /config.js: the service addresses the UI reads, as JSON strings no value can break out of.
std::string ui_config_script(const SiteConfig& config, const BaseUrl& public_url);

struct UiDocument {
  std::string content;
  std::string content_type;
  std::string csp;  // HTML documents only
};

// The UI build, read once into memory at start.
class UiDocuments {
 public:
  // Loads every regular file under `folder` (symbolic links are skipped); nothing, with the
  // reason, when the folder has no index.html or is too large to keep in memory.
  static std::optional<UiDocuments> load(const std::filesystem::path& folder,
                                         const SiteConfig& config, std::string& error);

  // As the desktop shell resolves its documents: the path, path + ".html", path +
  // "/index.html", else "/index.html". `path` is already decoded.
  const UiDocument& resolve(std::string_view path) const;

 private:
  const UiDocument* find(const std::string& path) const;
  std::map<std::string, UiDocument, std::less<>> documents_;
};

}  // namespace notewell::site
