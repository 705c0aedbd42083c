/*
 * Tests how a folder of version subfolders becomes an update manifest, a download target and
 * served files, first by calling the functions directly and then through a running site server.
 * The fixture builds a fresh folder per test. It holds complete releases, releases missing an
 * archive or a signature, a pre-release, a badly named folder, a plain file with a version name,
 * and a file outside the folder for link-escape checks.
 */
#include "release_folder.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/updater_manifest.hpp"
#include "crypto.hpp"
#include "site_server.hpp"

namespace notewell::site {
namespace {

namespace fs = std::filesystem;

const BaseUrl kSite = *parse_base_url("https://notewell.example");

// Gives each version its own minisign-shaped text, so the manifest's signature field can be
// checked as the base64 of exactly that file.
std::string minisig_of(std::string_view version) {
  return "untrusted comment: signature from minisign secret key\nRUQ" + std::string(version) +
         "\ntrusted comment: file:notewell-" + std::string(version) + "\nsig\n";
}

// A release folder with complete, incomplete and stray entries.
class ReleaseFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and separate tests from sharing a folder;
    // remove_all clears anything left over from an earlier run.
    root_ = fs::path(::testing::TempDir()) /
            ("notewell-releases-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    publish("0.17.6", true, true);
    publish("0.18.0", true, true);
    write(root_ / "0.18.0" / "notes.md", "Faster sync.\n");
    write(root_ / "0.18.0" / "pub_date.txt", "2026-12-01T10:00:00Z\n");
    publish("0.19.0", true, false);  // no signature
    publish("0.20.0", false, true);  // no archive
    publish("0.21.0-beta.1", true, true);
    publish("v0.30.0", true, true);  // not a version folder name
    // A regular file with a version-shaped name, to check that only folders count as releases.
    write(root_ / "0.99.0", "a file, not a folder");
    write(outside() / "secret.txt", "outside");
    // Installer files for newest_download: debs in two versions, an AppImage with its own
    // .minisig, a Windows installer only in the unsigned 0.19.0, and a deb only in the
    // pre-release.
    write(root_ / "0.17.6" / "notewell-0.17.6-linux.deb", "deb");
    write(root_ / "0.18.0" / "notewell-0.18.0-linux.deb", "deb");
    write(root_ / "0.18.0" / "notewell-0.18.0-linux.AppImage", "appimage");
    write(root_ / "0.18.0" / "notewell-0.18.0-linux.AppImage.minisig", "sig");
    write(root_ / "0.19.0" / "notewell-0.19.0-windows.msi", "msi");
    write(root_ / "0.21.0-beta.1" / "notewell-0.21.0-beta.1-linux.deb", "beta");
  }
  void TearDown() override {
    fs::remove_all(root_);
    fs::remove_all(outside());
  }

  // A sibling of the release folder, so links into it lead outside; TearDown removes it
  // separately.
  fs::path outside() const { return root_.string() + "-outside"; }
  static void write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // The signature path is derived from the archive path, so a .minisig is written beside where the
  // archive would be even when the archive itself is skipped.
  void publish(const std::string& version, bool archive, bool signature) {
    const fs::path archive_path = root_ / version / archive_name(version, "linux", "x86_64");
    fs::create_directories(root_ / version);
    if (archive) write(archive_path, "archive " + version);
    if (signature) write(archive_path.string() + ".minisig", minisig_of(version));
  }
  std::optional<std::string> offer(std::string_view current, std::string_view target = "linux",
                                   std::string_view arch = "x86_64") {
    return build_update_manifest(root_, kSite, target, current, arch);
  }

  fs::path root_;
};

TEST_F(ReleaseFolderTest, OffersTheNewestCompleteReleaseInAFormTheAppReads) {
  const auto manifest = offer("0.17.6");
  ASSERT_TRUE(manifest);
  // The manifest is read back with the app's own manifest reader, keyed by target and arch, which
  // shows the JSON is in the form the app expects.
  const auto read = updater::read_manifest(*manifest, "linux-x86_64");
  ASSERT_TRUE(read.ok()) << *manifest;
  // 0.19.0 lacks a signature, 0.20.0 lacks an archive, 0.21.0-beta.1 is a pre-release and v0.30.0
  // is not a version name, so 0.18.0 is the newest offer for a stable 0.17.6.
  EXPECT_EQ(read.value().version_text, "0.18.0");
  EXPECT_EQ(read.value().url,
            "https://notewell.example/releases/0.18.0/notewell-0.18.0-linux-x86_64.tar.gz");
  EXPECT_EQ(read.value().signature, base64(minisig_of("0.18.0")));
  EXPECT_EQ(read.value().notes, "Faster sync.\n");
  // pub_date.txt ends in a newline that is not expected here, while notes.md is kept verbatim.
  EXPECT_EQ(read.value().pub_date, "2026-12-01T10:00:00Z");
}

TEST_F(ReleaseFolderTest, OffersNothingWithoutANewerCompleteReleaseForThatPlatform) {
  const struct {
    std::string_view current, target, arch;
    std::optional<std::string_view> version;
  } cases[] = {
      {"0.17.5", "linux", "x86_64", "0.18.0"},
      {"0.18.0", "linux", "x86_64", std::nullopt},  // newer ones lack archive or signature
      {"1.0.0", "linux", "x86_64", std::nullopt},
      {"0.20.0-alpha", "linux", "x86_64", "0.21.0-beta.1"},  // pre-releases for pre-releases
      {"0.17.6", "darwin", "aarch64", std::nullopt},
      {"0.17.6", "plan9", "x86_64", std::nullopt},
      {"0.17.6", "linux", "../x86_64", std::nullopt},
      {"0.17.6", "linux", "", std::nullopt},
      {"latest", "linux", "x86_64", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto manifest = offer(c.current, c.target, c.arch);
    const std::string where =
        std::string(c.current) + " " + std::string(c.target) + "-" + std::string(c.arch);
    ASSERT_EQ(manifest.has_value(), c.version.has_value()) << where;
    if (manifest) {
      EXPECT_EQ(nlohmann::json::parse(*manifest)["version"], *c.version) << where;
    }
  }
  // A release folder that does not exist gives no manifest.
  EXPECT_FALSE(build_update_manifest(root_ / "missing", kSite, "linux", "0.1.0", "x86_64"));
}

TEST_F(ReleaseFolderTest, DownloadIsTheNewestReleasedInstallerOfThatPlatform) {
  // For Linux, the AppImage in 0.18.0 is chosen, not the newer deb inside the pre-release. Windows
  // gets 0.19.0 even though that release has no update signature, so a download does not need a
  // complete update release.
  EXPECT_EQ(newest_download(root_, "linux"), "0.18.0/notewell-0.18.0-linux.AppImage");
  EXPECT_EQ(newest_download(root_, "windows"), "0.19.0/notewell-0.19.0-windows.msi");
  EXPECT_EQ(newest_download(root_, "apple-silicon"), std::nullopt);
  EXPECT_EQ(newest_download(root_, "mac-intel"), std::nullopt);
  EXPECT_EQ(newest_download(root_, "freebsd"), std::nullopt);
  EXPECT_EQ(newest_download(root_, ""), std::nullopt);
}

TEST_F(ReleaseFolderTest, ServesOnlyPlainFilesInsideVersionFolders) {
  // A file link and a folder link, both leading into the outside folder.
  fs::create_symlink(outside() / "secret.txt", root_ / "0.18.0" / "link.txt");
  fs::create_directory_symlink(outside(), root_ / "0.40.0");
  EXPECT_TRUE(release_file(root_, "0.18.0", "notewell-0.18.0-linux-x86_64.tar.gz"));
  EXPECT_TRUE(release_file(root_, "0.18.0", "notes.md"));
  // These are refused: traversal in either part, a nested path, a dotfile, a missing file, both
  // links, a badly named version, an empty file name, and a version that is a plain file.
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"..", "0.18.0"},
      {"0.18.0", ".."},
      {"0.18.0", "../0.17.6/notes.md"},
      {"0.18.0", ".hidden"},
      {"0.18.0", "missing.md"},
      {"0.18.0", "link.txt"},
      {"0.40.0", "secret.txt"},
      {"v0.30.0", "notewell-v0.30.0-linux-x86_64.tar.gz"},
      {"0.18.0", ""},
      {"0.99.0", "x"},
  };
  for (const auto& [version, file] : refused) {
    EXPECT_FALSE(release_file(root_, version, file)) << version << "/" << file;
  }
}

TEST_F(ReleaseFolderTest, ServerAnswersVersionAndServesTheArchive) {
  SiteServer server;
  std::string error;
  ASSERT_TRUE(server.bind("127.0.0.1", 0, error)) << error;
  SiteContext context;
  context.public_url = *parse_base_url(server.base_url());
  context.config.releases_dir = root_.string();
  context.cookie_key = std::string(32, 'k');
  context.clock = [] { return TimeMs{0}; };
  // The context is copied into the serving thread, while the server is shared by reference; the
  // loop then waits up to 1000 * 2 ms for the listener.
  std::thread thread([&server, context] { server.run(context); });
  for (int i = 0; i < 1000 && !server.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(10, 0);

  const auto update = client.Get("/version/linux/0.17.6?arch=x86_64");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->status, 200);
  const std::string url = nlohmann::json::parse(update->body)["platforms"]["linux-x86_64"]["url"];
  // The manifest URL is absolute under the server's base URL, so removing that prefix leaves the
  // path to request.
  const auto archive = client.Get(url.substr(server.base_url().size()).c_str());
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->status, 200);
  EXPECT_EQ(archive->body, "archive 0.18.0");
  // 204 means no update: nothing is newer than 0.18.0, and the second request gives no arch query.
  EXPECT_EQ(client.Get("/version/linux/0.18.0?arch=x86_64")->status, 204);
  EXPECT_EQ(client.Get("/version/linux/0.17.6")->status, 204);
  // Percent-encoded slashes must not let the file name climb into another version folder.
  EXPECT_EQ(client.Get("/releases/0.18.0/..%2F..%2F0.17.6%2Fnotes.md")->status, 404);
  EXPECT_EQ(client.Get("/releases/0.18.0/missing.tar.gz")->status, 404);

  const auto linux_download = client.Get("/download/linux");
  ASSERT_TRUE(linux_download);
  EXPECT_EQ(linux_download->status, 302);
  EXPECT_EQ(linux_download->get_header_value("Location"),
            server.base_url() + "/releases/0.18.0/notewell-0.18.0-linux.AppImage");
  const auto mac = client.Get("/download/mac-intel");
  ASSERT_TRUE(mac);
  EXPECT_EQ(mac->status, 404);
  EXPECT_NE(mac->body.find("No macOS (Intel) build yet"), std::string::npos) << mac->body;

  server.stop();
  thread.join();
}

}  // namespace
}  // namespace notewell::site
