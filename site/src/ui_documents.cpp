/*
 * Reads a built UI folder into memory and gives each HTML page a Content-Security-Policy built
 * from its own inline scripts and the configured provider addresses. load walks the folder once
 * and keys every regular file by its slash-prefixed relative path. Hashing and the policy are
 * computed only for .html files. resolve then maps request paths onto those keys with fallbacks
 * that end at /index.html, which load requires. ui_config_script stands apart and renders the
 * addresses the UI reads as a script.
 */
#include "ui_documents.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "core/documents.hpp"
#include "crypto.hpp"

namespace notewell::site {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxUiBytes = 256ULL * 1024 * 1024;

// ASCII-only folding keeps every byte at its index, so offsets found in the folded copy point to
// the same bytes in the original.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The provider addresses the UI reaches that https: alone does not cover.
std::set<std::string> plain_http_origins(const SiteConfig& config) {
  std::set<std::string> origins;
  // The set merges duplicates: a GitHub API and web address on the same plain-http origin appear
  // once, and https addresses add nothing.
  for (const BaseUrl* url : {&config.github_api_url, &config.github_web_url, &config.gitlab_url}) {
    if (!url->https && !url->origin.empty()) origins.insert(url->origin);
  }
  return origins;
}

}  // namespace

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  const std::string folded = lower(html);
  std::size_t at = 0;
  while ((at = folded.find("<script", at)) != std::string::npos) {
    const std::size_t tag_end = folded.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string_view tag = std::string_view(folded).substr(at, tag_end - at);
    const std::size_t close = folded.find("</script", tag_end);
    if (close == std::string::npos) break;
    // Only a tag containing " src=" counts as external. For every other tag, the body between '>'
    // and "</script" is hashed from the original html, not the folded copy, because the hash must
    // match the bytes the browser sees.
    if (tag.find(" src=") == std::string_view::npos) {
      hashes.push_back("'sha256-" + base64(sha256(html.substr(tag_end + 1, close - tag_end - 1))) +
                       "'");
    }
    // Searching resumes at the closing tag, so text inside a script body is not taken as a new
    // tag.
    at = close;
  }
  return hashes;
}

std::string ui_document_csp(const SiteConfig& config,
                            const std::vector<std::string>& script_hashes) {
  std::string providers;
  for (const std::string& origin : plain_http_origins(config)) providers += " " + origin;
  std::string scripts = "'self'";
  for (const std::string& hash : script_hashes) scripts += " " + hash;
  return "default-src 'self'; script-src " + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:" + providers +
         "; font-src 'self' data:; connect-src 'self' https:" + providers +
         "; worker-src 'self' blob:; object-src 'none'; base-uri 'self'; form-action 'self'; "
         "frame-ancestors 'none'";
}

std::string ui_config_script(const SiteConfig& config, const BaseUrl& public_url) {
  nlohmann::ordered_json values{{"PUBLIC_SITE_URL", public_url.text()},
                                {"GITHUB_API_URL", config.github_api_url.text()},
                                {"GITHUB_WEB_URL", config.github_web_url.text()},
                                {"GITLAB_DEFAULT_URL", config.gitlab_url.text()}};
  // The app links to the GitHub application's organisation-access page by its client id.
  if (!config.github.client_id.empty()) values["GITHUB_CLIENT_ID"] = config.github.client_id;
  if (!config.maker_profile_url.empty()) values["MAKER_PROFILE_URL"] = config.maker_profile_url;
  if (!config.source_repository_url.empty()) {
    values["SOURCE_REPOSITORY_URL"] = config.source_repository_url;
  }
  // ASCII only, and no "<" so that no value can close a script element it is inlined into.
  std::string json = values.dump(2, ' ', true);
  std::string out;
  for (const char c : json) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return "globalThis.__NOTEWELL_CONFIG__ = " + out + ";\n";
}

std::optional<UiDocuments> UiDocuments::load(const fs::path& folder, const SiteConfig& config,
                                             std::string& error) {
  UiDocuments documents;
  std::uintmax_t total = 0;
  std::error_code code;
  for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end;
       it.increment(code)) {
    if (it->is_symlink(code) || !it->is_regular_file(code)) continue;
    total += it->file_size(code);
    if (code || total > kMaxUiBytes) {
      error = "the UI folder is larger than 256 MiB";
      return std::nullopt;
    }
    std::ifstream in(it->path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // generic_string uses forward slashes on every platform, so "assets/app.js" under the folder
    // becomes "/assets/app.js".
    const std::string path = "/" + fs::relative(it->path(), folder, code).generic_string();
    UiDocument document{std::move(content), std::string(notewell::content_type_for(path)), ""};
    if (path.ends_with(".html")) {
      document.csp = ui_document_csp(config, inline_script_hashes(document.content));
    }
    documents.documents_.insert_or_assign(path, std::move(document));
  }
  // The iterator stops at its first error, which is left in code and reported here.
  if (code) {
    error = "cannot read the UI folder " + folder.string() + ": " + code.message();
    return std::nullopt;
  }
  if (!documents.find("/index.html")) {
    error = "the UI folder " + folder.string() + " has no index.html";
    return std::nullopt;
  }
  return documents;
}

const UiDocument* UiDocuments::find(const std::string& path) const {
  const auto found = documents_.find(path);
  return found == documents_.end() ? nullptr : &found->second;
}

const UiDocument& UiDocuments::resolve(std::string_view request_path) const {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path(request_path);
  if (path.empty()) path = "/index.html";
  if (!path.starts_with('/')) path.insert(0, "/");
  // For example, "/docs/" loses its slash and tries "/docs", "/docs.html" and "/docs/index.html"
  // in that order, while "/" becomes "/index.html".
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const UiDocument* found = find(candidate)) return *found;
  }
  // load refuses a folder without /index.html, so for documents that came from load this lookup
  // always finds it.
  return *find("/index.html");
}

}  // namespace notewell::site
