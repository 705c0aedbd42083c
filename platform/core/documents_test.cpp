/*
 * Tests the embedded document table against placeholder entries: parameterised resolve cases for
 * suffixes, index folders, percent escapes and fallbacks, exact find, tables without an index,
 * rejection of bad ordering, percent decoding, content types by extension, and decompression of
 * real Brotli output from a local encoder helper, including mismatched sizes and corrupt input.
 */
#include "core/documents.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace notewell {
namespace {

// Compresses with default settings into a buffer of the encoder's worst-case bound, then shrinks
// it to the size the encoder reports.
std::vector<unsigned char> brotli(std::string_view text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  if (size == 0) size = 16;  // the bound is 0 only for sizes it cannot express; "" still fits
  std::vector<unsigned char> out(size);
  const bool ok = BrotliEncoderCompress(
      BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  EXPECT_TRUE(ok);
  out.resize(size);
  return out;
}

// Routing-only entries with no data and both sizes zero; these tests never decompress them.
EmbeddedDocument entry(std::string_view path) {
  return EmbeddedDocument{.path = path, .data = nullptr, .compressed_size = 0, .size = 0};
}

// Sorted by path, as the generated table is.
const std::array routing_entries{
    entry("/200.html"),        entry("/_app/immutable/nodes/4.BdkJWAeX.js"),
    entry("/_app/x.js"),       entry("/dashboard.html"),
    entry("/docs/index.html"), entry("/fonts/Inter Var.woff2"),
    entry("/index.html"),      entry("/login.html"),
    entry("/tray.html"),
};

struct ResolveCase {
  std::string_view request;
  std::string_view served;
};

// Prints the request quoted, so an empty request still shows in failure output.
void PrintTo(const ResolveCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.request) << " serves " << c.served;
}

class ResolveTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, ServesTheExpectedDocument) {
  // The constructor's order check passes because '2' sorts before '_', and '_' before lowercase
  // letters.
  const DocumentTable table(routing_entries);
  const EmbeddedDocument* served = table.resolve(GetParam().request);
  // Every case expects a document, since routing_entries holds /index.html for the fallback.
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(served->path, GetParam().served);
}

// Traces: "/%74ray%2Ehtml" decodes to "/tray.html" and matches directly; "dashboard" gains a
// leading slash; "/DASHBOARD" misses because matching is case-sensitive; "/%zz" keeps the
// malformed escape and falls back.
INSTANTIATE_TEST_SUITE_P(
    PathRules, ResolveTest,
    testing::Values(
        ResolveCase{"/dashboard", "/dashboard.html"},
        ResolveCase{"/dashboard.html", "/dashboard.html"},
        ResolveCase{"/dashboard/", "/dashboard.html"}, ResolveCase{"/tray", "/tray.html"},
        ResolveCase{"/tray/", "/tray.html"}, ResolveCase{"/", "/index.html"},
        ResolveCase{"", "/index.html"}, ResolveCase{"/index.html", "/index.html"},
        ResolveCase{"/200.html", "/200.html"}, ResolveCase{"/_app/x.js", "/_app/x.js"},
        ResolveCase{"/_app/immutable/nodes/4.BdkJWAeX.js", "/_app/immutable/nodes/4.BdkJWAeX.js"},
        ResolveCase{"/docs", "/docs/index.html"}, ResolveCase{"/docs/", "/docs/index.html"},
        ResolveCase{"/fonts/Inter%20Var.woff2", "/fonts/Inter Var.woff2"},
        ResolveCase{"/%64ashboard", "/dashboard.html"}, ResolveCase{"/%74ray%2Ehtml", "/tray.html"},
        ResolveCase{"/tray%2F", "/index.html"},  // decoded after the "/" is cut
        ResolveCase{"/login//", "/index.html"},  // only one trailing "/" goes
        ResolveCase{"/settings", "/index.html"}, ResolveCase{"/_app/missing.js", "/index.html"},
        ResolveCase{"/DASHBOARD", "/index.html"}, ResolveCase{"/%zz", "/index.html"},
        ResolveCase{"dashboard", "/dashboard.html"}));

TEST(DocumentTable, FindIsExact) {
  const DocumentTable table(routing_entries);
  ASSERT_NE(table.find("/login.html"), nullptr);
  EXPECT_EQ(table.find("/login.html")->path, "/login.html");
  // find applies none of resolve's rules: no suffix, no added slash.
  EXPECT_EQ(table.find("/login"), nullptr);
  EXPECT_EQ(table.find("login.html"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
  EXPECT_EQ(table.find("/zzz"), nullptr);
}

TEST(DocumentTable, ResolveWithoutIndexGivesNullForUnknownPaths) {
  const std::array entries{entry("/a.html"), entry("/b.js")};
  const DocumentTable table(entries);
  // Without /index.html the fallback itself misses, so unknown paths and "/" give null, while the
  // ".html" suffix still resolves.
  EXPECT_EQ(table.resolve("/nothing"), nullptr);
  EXPECT_EQ(table.resolve("/"), nullptr);
  ASSERT_NE(table.resolve("/a"), nullptr);
  EXPECT_EQ(table.resolve("/a")->path, "/a.html");
}

TEST(DocumentTable, EmptyTableResolvesNothing) {
  // An empty span is trivially sorted, so construction succeeds and every lookup misses.
  const DocumentTable table(std::span<const EmbeddedDocument>{});
  EXPECT_EQ(table.find("/index.html"), nullptr);
  EXPECT_EQ(table.resolve("/"), nullptr);
}

TEST(DocumentTable, RejectsAnUnsortedOrDuplicatedTable) {
  const std::array unsorted{entry("/b.html"), entry("/a.html")};
  // Duplicates fail the same strict-order check as disorder.
  EXPECT_THROW(DocumentTable{unsorted}, std::invalid_argument);
  const std::array duplicated{entry("/a.html"), entry("/a.html")};
  EXPECT_THROW(DocumentTable{duplicated}, std::invalid_argument);
}

TEST(PercentDecode, DecodesEscapesAndKeepsMalformedOnes) {
  EXPECT_EQ(percent_decode(""), "");
  EXPECT_EQ(percent_decode("plain/path.js"), "plain/path.js");
  EXPECT_EQ(percent_decode("a%20b"), "a b");
  // Hex digits decode in either case.
  EXPECT_EQ(percent_decode("%2f%2F"), "//");
  // Decoding is byte by byte, so a UTF-8 sequence comes out as its two raw bytes.
  EXPECT_EQ(percent_decode("%C3%A9"), "\xC3\xA9");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%g1x"), "%g1x");
  // The first '%' is followed by '%', not hex, so it stays, and the following %41 decodes to 'A'.
  EXPECT_EQ(percent_decode("%%41"), "%A");
  // '+' is not turned into a space; only %XX escapes are decoded.
  EXPECT_EQ(percent_decode("a+b"), "a+b");
  // %00 yields a real NUL byte, so the result has length one.
  EXPECT_EQ(percent_decode("%00"), std::string(1, '\0'));
}

struct TypeCase {
  std::string_view path;
  std::string_view type;
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << testing::PrintToString(c.path); }

class ContentTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeTest, ByExtension) {
  EXPECT_EQ(content_type_for(GetParam().path), GetParam().type);
}

// "/_app/x.js.map" takes the last extension, "map"; uppercase extensions match; the final four
// have no known extension or none at all.
INSTANTIATE_TEST_SUITE_P(
    Extensions, ContentTypeTest,
    testing::Values(
        TypeCase{"/index.html", "text/html; charset=utf-8"},
        TypeCase{"/_app/immutable/nodes/4.BdkJWAeX.js", "text/javascript"},
        TypeCase{"/_app/start.mjs", "text/javascript"},
        TypeCase{"/_app/app.css", "text/css; charset=utf-8"},
        TypeCase{"/_app/version.json", "application/json"}, TypeCase{"/logo.svg", "image/svg+xml"},
        TypeCase{"/favicon.png", "image/png"}, TypeCase{"/photo.jpg", "image/jpeg"},
        TypeCase{"/photo.jpeg", "image/jpeg"}, TypeCase{"/spinner.gif", "image/gif"},
        TypeCase{"/picture.webp", "image/webp"}, TypeCase{"/favicon.ico", "image/x-icon"},
        TypeCase{"/fonts/a.ttf", "font/ttf"}, TypeCase{"/fonts/a.otf", "font/otf"},
        TypeCase{"/fonts/a.woff", "font/woff"}, TypeCase{"/fonts/Inter.woff2", "font/woff2"},
        TypeCase{"/robots.txt", "text/plain; charset=utf-8"},
        TypeCase{"/_app/x.js.map", "application/json"},
        TypeCase{"/engine.wasm", "application/wasm"}, TypeCase{"/logo.lottie", "application/zip"},
        TypeCase{"/logo-animation.json", "application/json"},
        TypeCase{"/INDEX.HTML", "text/html; charset=utf-8"}, TypeCase{"/App.JS", "text/javascript"},
        TypeCase{"/archive.bin", "application/octet-stream"},
        TypeCase{"/README", "application/octet-stream"},
        TypeCase{"/folder.js/file", "application/octet-stream"},
        TypeCase{"/trailing.", "application/octet-stream"},
        TypeCase{"", "application/octet-stream"}));

TEST(Decompress, RoundTripsACompressedFixture) {
  std::string text = "<!doctype html><title>Notewell</title>\n";
  for (int i = 0; i < 200; ++i) text += "<p>line " + std::to_string(i) + "</p>\n";
  const auto compressed = brotli(text);
  // Guards that the fixture compresses, so the test exercises real Brotli data.
  ASSERT_LT(compressed.size(), text.size());
  const EmbeddedDocument document{.path = "/index.html",
                                  .data = compressed.data(),
                                  .compressed_size = compressed.size(),
                                  .size = text.size()};
  const auto result = decompress(document);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value(), text);
}

TEST(Decompress, RoundTripsBinaryAndEmptyContent) {
  std::string binary;
  // 37 is odd and so coprime with 256, so every 256 steps visit each byte value once; 1024 bytes
  // hold each value four times.
  for (int i = 0; i < 1024; ++i) binary += static_cast<char>(i * 37 % 256);
  // The empty string gives a valid stream with size 0, unlike the null-data entry that the
  // corruption test expects to fail.
  for (const std::string& text : {binary, std::string{}}) {
    const auto compressed = brotli(text);
    const EmbeddedDocument document{.path = "/x.bin",
                                    .data = compressed.data(),
                                    .compressed_size = compressed.size(),
                                    .size = text.size()};
    const auto result = decompress(document);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result.value(), text);
  }
}

TEST(Decompress, FailsWhenTheStoredSizeDoesNotMatch) {
  const std::string text = "console.log('notewell');";
  const auto compressed = brotli(text);
  // One byte short leaves the decoder no room, one byte over decodes but fails the size check, and
  // zero leaves no room at all.
  for (const std::size_t wrong : {text.size() - 1, text.size() + 1, std::size_t{0}}) {
    const EmbeddedDocument document{.path = "/_app/x.js",
                                    .data = compressed.data(),
                                    .compressed_size = compressed.size(),
                                    .size = wrong};
    const auto result = decompress(document);
    ASSERT_FALSE(result.ok()) << "stored size " << wrong;
    // Each error names the document's path.
    EXPECT_NE(result.error().message.find("/_app/x.js"), std::string::npos);
  }
}

TEST(Decompress, FailsOnCorruptOrTruncatedData) {
  const std::string text(4096, 'n');
  auto compressed = brotli(text);
  // Half the stream is incomplete Brotli data, so decoding fails.
  const EmbeddedDocument truncated{.path = "/a.css",
                                   .data = compressed.data(),
                                   .compressed_size = compressed.size() / 2,
                                   .size = text.size()};
  EXPECT_FALSE(decompress(truncated).ok());

  // Arbitrary bytes that the decoder is expected to reject.
  const std::array<unsigned char, 4> garbage{0xFF, 0xFF, 0xFF, 0xFF};
  const EmbeddedDocument corrupt{
      .path = "/b.css", .data = garbage.data(), .compressed_size = garbage.size(), .size = 10};
  EXPECT_FALSE(decompress(corrupt).ok());

  // Null data with zero compressed bytes passes decompress's own null check, so this failure comes
  // from the decoder.
  const EmbeddedDocument empty{.path = "/c.css", .data = nullptr, .compressed_size = 0, .size = 0};
  EXPECT_FALSE(decompress(empty).ok());
}

}  // namespace
}  // namespace notewell
