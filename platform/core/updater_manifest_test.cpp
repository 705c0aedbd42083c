/*
 * Tests for building the update endpoint URL and for reading an update manifest. fill_endpoint is
 * given a template from endpoint_template, or a raw URL, and fills the target, current-version and
 * arch placeholders. read_manifest takes the JSON text plus a platform key such as "linux-x86_64"
 * and returns either a manifest or a ManifestFailure code with a message. The final table pins
 * which code each kind of unusable manifest yields.
 */
#include "core/updater_manifest.hpp"

#include <gtest/gtest.h>

namespace notewell::updater {
namespace {

TEST(UpdateEndpoint, FillsThePlaceholdersAfterDecodingTheBraces) {
  // The base URL is used with or without a trailing slash; both forms below end up with exactly
  // one slash before "version". In the template the path braces are percent-encoded while the
  // query ones are not.
  const auto endpoint = endpoint_template("https://notewell.example/");
  EXPECT_EQ(endpoint,
            "https://notewell.example/version/%7B%7Btarget%7D%7D/%7B%7Bcurrent_version%7D%7D"
            "?arch={{arch}}");
  // The encoded braces in the path are filled as well as the plain ones in the query, so filling
  // works after percent-decoding.
  EXPECT_EQ(fill_endpoint(endpoint, "linux", "0.17.6", "aarch64"),
            "https://notewell.example/version/linux/0.17.6?arch=aarch64");
  EXPECT_EQ(fill_endpoint(endpoint_template("http://127.0.0.1:8080"), "linux", "0.17.6", "x86_64"),
            "http://127.0.0.1:8080/version/linux/0.17.6?arch=x86_64");
}

TEST(UpdateEndpoint, LeavesBrokenEscapesAsTheyAre) {
  // "%zz", "%4" and a trailing "%" are not valid escapes and pass through unchanged, while the
  // placeholder in the same URL is still filled.
  EXPECT_EQ(fill_endpoint("https://a.example/x%zz%4/{{target}}%", "linux", "1.0.0", "x86_64"),
            "https://a.example/x%zz%4/linux%");
}

TEST(UpdateEndpoint, KnowsThisMachinesArchitecture) {
  // The result is tested for truth before use, so a machine with an unknown architecture would
  // fail here rather than crash.
  const auto arch = release_arch();
  ASSERT_TRUE(arch);
  EXPECT_TRUE(*arch == "x86_64" || *arch == "aarch64") << *arch;
}

// A manifest without "platforms" takes url and signature from the top level; version_text keeps
// the text as written next to the parsed Version.
TEST(ReadManifest, ReadsTheTopLevelShape) {
  const auto manifest = read_manifest(R"({
    "version": "0.18.0", "notes": "Fixes.", "pub_date": "2026-12-01T10:00:00Z",
    "url": "https://notewell.example/releases/notewell-0.18.0-linux-x86_64.tar.gz",
    "signature": "dW50cnVzdGVk"})",
                                      "linux-x86_64");
  ASSERT_TRUE(manifest) << manifest.error().message;
  EXPECT_EQ(manifest.value().version, (Version{0, 18, 0, {}}));
  EXPECT_EQ(manifest.value().version_text, "0.18.0");
  EXPECT_EQ(manifest.value().notes, "Fixes.");
  EXPECT_EQ(manifest.value().pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(manifest.value().url,
            "https://notewell.example/releases/notewell-0.18.0-linux-x86_64.tar.gz");
  EXPECT_EQ(manifest.value().signature, "dW50cnVzdGVk");
}

// Once "platforms" is present, the entry under the given key supplies url and signature and the
// top-level ones are ignored. "name" stands in for a missing "version", its leading "v" is
// accepted, and absent notes read as empty.
TEST(ReadManifest, TakesThisPlatformsEntryAndNameInPlaceOfVersion) {
  const auto manifest = read_manifest(R"({
    "name": "v1.0.0-rc.1",
    "url": "https://ignored.example/top.tar.gz", "signature": "top",
    "platforms": {
      "darwin-aarch64": {"url": "https://a.example/mac.tar.gz", "signature": "mac"},
      "linux-aarch64": {"url": "https://a.example/arm.tar.gz", "signature": "arm"}}})",
                                      "linux-aarch64");
  ASSERT_TRUE(manifest) << manifest.error().message;
  EXPECT_EQ(manifest.value().version, (Version{1, 0, 0, {"rc", "1"}}));
  EXPECT_EQ(manifest.value().url, "https://a.example/arm.tar.gz");
  EXPECT_EQ(manifest.value().signature, "arm");
  EXPECT_EQ(manifest.value().notes, "");
}

TEST(ReadManifest, RefusesWhatItCannotUse) {
  // Each row pairs manifest text with the failure code it must produce. Empty strings, a non-http
  // file URL and a platform entry without a signature all count as missing_download. A "platforms"
  // map lacking the requested key gives no_platform_entry even when the top level has a usable
  // download.
  const struct {
    const char* json;
    ManifestFailure failure;
  } cases[] = {
      {"", ManifestFailure::not_json},
      {R"({"version": "1.0.0",)", ManifestFailure::not_json},
      {R"(["1.0.0"])", ManifestFailure::not_an_object},
      {R"({"url": "https://a/x", "signature": "s"})", ManifestFailure::bad_version},
      {R"({"version": 1, "url": "https://a/x", "signature": "s"})", ManifestFailure::bad_version},
      {R"({"version": "1.0", "url": "https://a/x", "signature": "s"})",
       ManifestFailure::bad_version},
      // "version" wins over "name" even when it is unusable.
      {R"({"version": null, "name": "1.0.0", "url": "https://a/x", "signature": "s"})",
       ManifestFailure::bad_version},
      {R"({"version": "1.0.0", "notes": ["a"], "url": "https://a/x", "signature": "s"})",
       ManifestFailure::bad_field_type},
      {R"({"version": "1.0.0", "pub_date": 5, "url": "https://a/x", "signature": "s"})",
       ManifestFailure::bad_field_type},
      {R"({"version": "1.0.0", "url": 5, "signature": "s"})", ManifestFailure::bad_field_type},
      {R"({"version": "1.0.0", "url": "https://a/x", "signature": {}})",
       ManifestFailure::bad_field_type},
      {R"({"version": "1.0.0", "signature": "s"})", ManifestFailure::missing_download},
      {R"({"version": "1.0.0", "url": "https://a/x"})", ManifestFailure::missing_download},
      {R"({"version": "1.0.0", "url": "", "signature": "s"})", ManifestFailure::missing_download},
      {R"({"version": "1.0.0", "url": "file:///etc/passwd", "signature": "s"})",
       ManifestFailure::missing_download},
      {R"({"version": "1.0.0", "url": "https://a/x", "signature": ""})",
       ManifestFailure::missing_download},
      {R"({"version": "1.0.0", "platforms": []})", ManifestFailure::bad_field_type},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": "https://a/x"}})",
       ManifestFailure::bad_field_type},
      {R"({"version": "1.0.0", "platforms": {"darwin-x86_64": {"url": "https://a/x",
           "signature": "s"}}, "url": "https://a/x", "signature": "s"})",
       ManifestFailure::no_platform_entry},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "https://a/x"}}})",
       ManifestFailure::missing_download},
  };
  for (const auto& test : cases) {
    // Every row is read for "linux-x86_64", so the darwin-only platforms row exercises the
    // missing-entry path.
    const auto manifest = read_manifest(test.json, "linux-x86_64");
    ASSERT_FALSE(manifest) << test.json;
    // The message is printed only on a mismatch, to show why a different code came back.
    EXPECT_EQ(manifest.code(), test.failure) << test.json << "\n" << manifest.error().message;
  }
}

}  // namespace
}  // namespace notewell::updater
