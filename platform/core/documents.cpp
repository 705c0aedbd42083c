/*
 * Serves the compressed UI files embedded in the executable. DocumentTable wraps a path-sorted
 * span, checked once at construction, and finds entries by binary search; resolve normalises a
 * request path and tries a fixed series of candidates before falling back to /index.html.
 * content_type_for picks a MIME type from the extension, and decompress expands an entry's Brotli
 * data into a string of the stored size.
 */
#include "core/documents.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace notewell {
namespace {

bool path_less(const EmbeddedDocument& a, const EmbeddedDocument& b) { return a.path < b.path; }

// Accepts both hex cases; -1 marks a non-hex character, which percent_decode then keeps literally.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

struct ContentType {
  std::string_view extension;
  std::string_view type;
};

// WebKit refuses module scripts served with a non-script type, so ".js"/".mjs" must be exact.
constexpr std::array<ContentType, 24> content_types{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"txt", "text/plain; charset=utf-8"},
    {"xml", "application/xml"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"ico", "image/x-icon"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"wasm", "application/wasm"},
    {"lottie", "application/zip"},  // a dotLottie animation is a zip archive
}};

}  // namespace

DocumentTable::DocumentTable(std::span<const EmbeddedDocument> entries) : entries_(entries) {
  // Requiring each path to be strictly less than the next rejects duplicates as well as disorder,
  // which the lower_bound in find relies on.
  const auto out_of_order = std::adjacent_find(
      entries_.begin(), entries_.end(),
      [](const EmbeddedDocument& a, const EmbeddedDocument& b) { return !(a.path < b.path); });
  if (out_of_order != entries_.end()) {
    throw std::invalid_argument("embedded document table is not sorted by path at " +
                                std::string(out_of_order->path));
  }
}

const EmbeddedDocument* DocumentTable::find(std::string_view path) const {
  // Only path matters to path_less; the other fields are placeholders.
  const EmbeddedDocument key{.path = path, .data = nullptr, .compressed_size = 0, .size = 0};
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key, path_less);
  if (it == entries_.end() || it->path != path) {
    return nullptr;
  }
  return &*it;
}

const EmbeddedDocument* DocumentTable::resolve(std::string_view request_path) const {
  // Only one slash is cut, and before decoding, so an encoded trailing %2F comes back as "/" and
  // no candidate matches it.
  if (request_path.ends_with('/')) {
    request_path.remove_suffix(1);
  }
  std::string path = percent_decode(request_path);
  if (path.empty() || path == "/") {
    path = "/index.html";
  } else if (!path.starts_with('/')) {
    path.insert(0, "/");
  }
  // Example: "/dashboard/" becomes "/dashboard" and is found as "/dashboard.html"; "/docs" finds
  // "/docs/index.html". Matching is case-sensitive.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const EmbeddedDocument* found = find(candidate)) {
      return found;
    }
  }
  return find("/index.html");
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // i + 2 < size checks that two characters follow the '%'; "%4" at the end fails this and stays
    // as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // A decoded byte may be any value, including NUL or '/'.
        out += static_cast<char>((high << 4) | low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string_view content_type_for(std::string_view path) {
  // Only the last path segment is searched for a dot, so "/folder.js/file" has no extension and
  // "/trailing." an empty one, both unknown.
  const auto slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) {
    return "application/octet-stream";
  }
  const std::string_view extension = name.substr(dot + 1);
  // Linear scan with ASCII case folding, so ".JS" matches "js".
  for (const ContentType& entry : content_types) {
    if (iequals(entry.extension, extension)) {
      return entry.type;
    }
  }
  return "application/octet-stream";
}

Result<std::string> decompress(const EmbeddedDocument& document) {
  const std::string name(document.path);
  // A null pointer with zero compressed bytes passes this check and is left to the decoder.
  if (document.data == nullptr && document.compressed_size != 0) {
    return Error{"embedded document " + name + " has no data"};
  }
  std::string out(document.size, '\0');
  std::size_t decoded_size = out.size();
  // An output buffer of exactly the stored size: a larger stream fails (no room), a smaller
  // one is caught by the size check.
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(document.compressed_size, document.data, &decoded_size,
                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    return Error{"embedded document " + name + " could not be decompressed"};
  }
  if (decoded_size != document.size) {
    return Error{"embedded document " + name + " decompressed to " + std::to_string(decoded_size) +
                 " bytes, expected " + std::to_string(document.size)};
  }
  return out;
}

}  // namespace notewell
