/*
 * Checks install detection, the package-managed and failure dialogs, the bundle layout checks and
 * the current/backup swap. The install-kind and layout tests run tables of cases, each changing
 * one thing from a valid setup. The layout and swap tests use real files inside a fresh temporary
 * folder per test, created by the TempFolder fixture. Its release helper writes a minimal release:
 * an owner-executable shell script named notewell and a bundle.json of kind bundle carrying the
 * given version.
 */
#include "core/updater_install.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

namespace notewell::updater {
namespace {

namespace fs = std::filesystem;

// A marker of kind bundle for 0.17.6, passed as the bundle.json text beside the executable in the
// install-kind cases.
const std::string bundle_json = R"({"kind": "bundle", "version": "0.17.6", "arch": "x86_64"})";

TEST(InstallKind, FollowsWhereTheProgramRunsFrom) {
  // Only path text is used; install_kind works lexically, so nothing here is created on disk.
  const fs::path data = "/home/ada/.local/share";
  const fs::path current = data / "notewell/bundle/current/notewell";
  struct Case {
    fs::path executable;
    std::optional<std::string> json;
    InstallKind expected;
  };
  const Case cases[] = {
      {current, bundle_json, InstallKind::bundle},
      {data / "notewell/bundle/./current/notewell", bundle_json, InstallKind::bundle},
      // A bundle unpacked anywhere else, or a current folder without its marker, is a copy
      // nobody keeps up to date: it must not replace files.
      {"/home/ada/Downloads/notewell-0.17.6/notewell", bundle_json, InstallKind::development},
      {current, std::nullopt, InstallKind::development},
      {current, R"({"kind": "deb", "version": "0.17.6"})", InstallKind::development},
      {current, "not json", InstallKind::development},
      {"/usr/bin/notewell", std::nullopt, InstallKind::deb},
      {"/usr/lib/notewell/notewell", std::nullopt, InstallKind::deb},
      {"/usrlocal/notewell", std::nullopt, InstallKind::development},
      {"/home/dev/notewell/build/release/src/notewell", std::nullopt, InstallKind::development},
  };
  for (const auto& item : cases) {
    // Streaming the executable path names the failing case in the test output.
    EXPECT_EQ(install_kind(item.executable, item.json, data), item.expected) << item.executable;
  }
}

TEST(DownloadPage, SitsUnderTheWebsite) {
  EXPECT_EQ(download_page_url("https://notewell.app"), "https://notewell.app/download/linux");
  // Trailing slashes are dropped, while the site's port and path part are kept in front of
  // /download/linux.
  EXPECT_EQ(download_page_url("http://127.0.0.1:8080/site/"),
            "http://127.0.0.1:8080/site/download/linux");
}

TEST(Dialogs, PackageManagedCopyOffersThePageAndFailureSaysWhy) {
  Manifest manifest;
  manifest.version_text = "0.18.0";
  manifest.notes = "Faster sync";
  const DialogText offer = download_page_dialog("Notewell", manifest, "0.17.6");
  EXPECT_EQ(offer.title, "A new version of Notewell is available! ");
  EXPECT_NE(offer.message.find("Notewell 0.18.0 is now available -- you have 0.17.6."),
            std::string::npos);
  EXPECT_NE(offer.message.find("open the download page?"), std::string::npos);
  EXPECT_TRUE(offer.message.ends_with("Release Notes:\nFaster sync"));

  // The reason comes from describe, so this also checks that the two pieces of text compose into
  // the message.
  const DialogText failed = failure_dialog("Notewell", describe(SignatureFailure::file_mismatch));
  EXPECT_EQ(failed.title, "Update Failed");
  EXPECT_NE(failed.message.find("the download does not match its signature"), std::string::npos);
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so pattern ends up naming the created folder.
    // A null return fails the test before any body runs.
    std::string pattern = (fs::temp_directory_path() / "notewell-install-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  // Removes everything a test made, including each case's own staging folder.
  void TearDown() override { fs::remove_all(root); }

  static void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before it is used.
    std::ofstream(file, std::ios::binary) << text;
  }
  // A release as the archive unpacks it: staging/notewell-<version>/{notewell,bundle.json}.
  fs::path release(const fs::path& staging, const std::string& version) {
    const fs::path folder = staging / ("notewell-" + version);
    write(folder / "notewell", "#!/bin/sh\n");
    // owner_all replaces the mode with read, write and execute for the owner only. That gives
    // check_bundle_layout the owner execute bit it requires.
    fs::permissions(folder / "notewell", fs::perms::owner_all);
    write(folder / "bundle.json",
          R"({"kind": "bundle", "version": ")" + version + R"(", "arch": "x86_64"})");
    return folder;
  }

  fs::path root;
};

using BundleLayout = TempFolder;

TEST_F(BundleLayout, AcceptsTheReleaseFolder) {
  const fs::path staging = root / "staging";
  const fs::path folder = release(staging, "0.18.0");
  // The release helper made exactly one top-level folder, so the layout check should return that
  // folder's path unchanged.
  const auto checked = check_bundle_layout(staging, "0.18.0");
  ASSERT_TRUE(checked) << checked.error().message;
  EXPECT_EQ(checked.value(), folder);
}

TEST_F(BundleLayout, RefusesWhatIsNotTheAnnouncedBundle) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& staging);
    LayoutFailure expected;
  };
  // Each spoil function breaks a valid 0.18.0 release in exactly one way, and each case expects
  // the code for that single defect.
  const Case cases[] = {
      {"a second top-level entry", [](const fs::path& s) { write(s / "extra", ""); },
       LayoutFailure::not_one_folder},
      {"another folder name",
       [](const fs::path& s) { fs::rename(s / "notewell-0.18.0", s / "notewell"); },
       LayoutFailure::not_one_folder},
      {"no program", [](const fs::path& s) { fs::remove(s / "notewell-0.18.0/notewell"); },
       LayoutFailure::missing_binary},
      {"program is a folder",
       [](const fs::path& s) {
         fs::remove(s / "notewell-0.18.0/notewell");
         fs::create_directory(s / "notewell-0.18.0/notewell");
       },
       LayoutFailure::missing_binary},
      {"program not executable",
       [](const fs::path& s) {
         // Setting the mode to owner read only clears the owner execute bit while keeping the file
         // a regular file.
         fs::permissions(s / "notewell-0.18.0/notewell", fs::perms::owner_read);
       },
       LayoutFailure::binary_not_executable},
      {"no bundle.json", [](const fs::path& s) { fs::remove(s / "notewell-0.18.0/bundle.json"); },
       LayoutFailure::bad_bundle_json},
      {"bundle.json of another kind",
       [](const fs::path& s) {
         write(s / "notewell-0.18.0/bundle.json", R"({"kind": "deb", "version": "0.18.0"})");
       },
       LayoutFailure::bad_bundle_json},
      {"bundle.json of another version",
       [](const fs::path& s) {
         write(s / "notewell-0.18.0/bundle.json", R"({"kind": "bundle", "version": "0.17.0"})");
       },
       LayoutFailure::wrong_version},
  };
  for (const auto& item : cases) {
    // The case name doubles as the staging folder's name, so cases never see each other's files.
    const fs::path staging = root / item.name;
    release(staging, "0.18.0");
    item.spoil(staging);
    const auto checked = check_bundle_layout(staging, "0.18.0");
    ASSERT_FALSE(checked) << item.name;
    EXPECT_EQ(checked.code(), item.expected) << item.name;
  }
}

using SwitchCurrent = TempFolder;

TEST_F(SwitchCurrent, NewReleaseBecomesCurrentAndTheOldOneTheBackup) {
  const fs::path bundles = root / "bundle";
  fs::create_directories(bundles);
  // Renaming a release into bundle/current stands in for an installed 0.17.6 bundle.
  fs::rename(release(root / "old", "0.17.6"), bundles / "current");
  // A stale file in backup checks that switch_current empties the older backup before moving
  // current aside.
  write(bundles / "backup/stale", "from an earlier update");
  const fs::path next = release(bundles / "staging-1", "0.18.0");

  ASSERT_TRUE(switch_current(bundles, next));
  std::ifstream current(bundles / "current/bundle.json");
  std::string text((std::istreambuf_iterator<char>(current)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("0.18.0"), std::string::npos);
  // The old release's bundle.json now sits in backup, so the previous version is kept.
  EXPECT_TRUE(fs::exists(bundles / "backup/bundle.json"));
  EXPECT_FALSE(fs::exists(bundles / "backup/stale"));
  // The staging release no longer exists because it was renamed into current, not copied.
  EXPECT_FALSE(fs::exists(next));
}

TEST_F(SwitchCurrent, AFailedMoveKeepsTheInstalledVersion) {
  const fs::path bundles = root / "bundle";
  fs::create_directories(bundles);
  fs::rename(release(root / "old", "0.17.6"), bundles / "current");

  // The release path does not exist, so the second rename fails after current has already been
  // moved aside.
  const auto switched = switch_current(bundles, bundles / "staging-gone/notewell-0.18.0");
  ASSERT_FALSE(switched);
  EXPECT_EQ(switched.code(), SwapFailure::cannot_move_new);
  EXPECT_TRUE(fs::exists(bundles / "current/notewell"));
  // With no backup left and current still in place, the rollback has renamed the old current back.
  EXPECT_FALSE(fs::exists(bundles / "backup"));
}

}  // namespace
}  // namespace notewell::updater
