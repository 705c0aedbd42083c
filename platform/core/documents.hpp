#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace notewell {

// One file of the UI build, stored Brotli-compressed inside the executable.
struct EmbeddedDocument {
  std::string_view path;  // "/"-prefixed, e.g. "/dashboard.html"
  const unsigned char* data;
  std::size_t compressed_size;
  std::size_t size;  // decompressed size
};

class DocumentTable {
 public:
  // The entries must be sorted by path without duplicates (the generated table is); otherwise
  // std::invalid_argument, a setup failure.
  explicit DocumentTable(std::span<const EmbeddedDocument> entries);

  [[nodiscard]] const EmbeddedDocument* find(std::string_view path) const;

  // Trailing "/" removed and percent-escapes decoded (empty means "index.html"); then the
  // path, path + ".html", path + "/index.html", and finally "/index.html". Null only when
  // the table has no "/index.html" either.
  [[nodiscard]] const EmbeddedDocument* resolve(std::string_view request_path) const;

 private:
  std::span<const EmbeddedDocument> entries_;  // sorted by path
};

// Decodes %XX escapes; a malformed escape is kept as it stands.
std::string percent_decode(std::string_view text);

// Content type by file extension ("text/html; charset=utf-8", "text/javascript", ...);
// "application/octet-stream" for anything unknown.
std::string_view content_type_for(std::string_view path);

Result<std::string> decompress(const EmbeddedDocument& document);

}  // namespace notewell
