/*
 * Builds gzip tar archives at run time from Entry descriptions with libarchive's writer, then
 * unpacks them through safe_unpack into a fresh temporary root per test. Each test checks either
 * the installed tree, its permissions and links, or the failure code together with an install
 * folder left empty and an outside folder left as it was.
 */
#include "core/safe_unpack.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace notewell::updater {
namespace {

namespace fs = std::filesystem;

// hardlink, when non-empty, overrides type, and declared_size replaces the length of data in the
// header.
struct Entry {
  std::string path{};
  unsigned type = AE_IFREG;
  std::string data{};
  std::string symlink{};
  std::string hardlink{};
  int perm = 0644;
  std::optional<la_int64_t> declared_size{};  // when the header claims more than `data`
};

// Shorthands per kind; a hard link declares size 0 since it carries no data.
Entry folder(std::string path) { return {.path = std::move(path), .type = AE_IFDIR, .perm = 0755}; }
Entry file(std::string path, std::string data = "x") {
  return {.path = std::move(path), .data = std::move(data)};
}
Entry symlink(std::string path, std::string target) {
  return {.path = std::move(path), .type = AE_IFLNK, .symlink = std::move(target), .perm = 0777};
}
Entry hardlink(std::string path, std::string target) {
  return {.path = std::move(path), .hardlink = std::move(target), .declared_size = 0};
}
Entry special(std::string path, unsigned type) { return {.path = std::move(path), .type = type}; }

// Writes a .tar.gz with libarchive's own writer, so hostile entries need no committed binaries.
void write_tar_gz(const fs::path& file, const std::vector<Entry>& entries) {
  archive* writer = archive_write_new();
  archive_write_add_filter_gzip(writer);
  archive_write_set_format_pax_restricted(writer);
  ASSERT_EQ(archive_write_open_filename(writer, file.c_str()), ARCHIVE_OK);
  for (const auto& planned : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, planned.path.c_str());
    archive_entry_set_perm(entry, static_cast<mode_t>(planned.perm));
    // A hard link goes in as a regular entry with a link name and, through its declared size 0, no
    // data.
    if (!planned.hardlink.empty()) {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_hardlink(entry, planned.hardlink.c_str());
    } else {
      archive_entry_set_filetype(entry, planned.type);
    }
    if (planned.type == AE_IFLNK) archive_entry_set_symlink(entry, planned.symlink.c_str());
    if (planned.type == AE_IFCHR || planned.type == AE_IFBLK)
      archive_entry_set_rdev(entry, makedev(1, 3));
    const bool has_data = planned.type == AE_IFREG && planned.hardlink.empty();
    // The bomb case sets a 10 MiB declared size while writing no data at all.
    archive_entry_set_size(entry,
                           planned.declared_size.value_or(has_data ? planned.data.size() : 0));
    // The fatal assertion returns from this helper only, marking the test failed.
    ASSERT_GE(archive_write_header(writer, entry), ARCHIVE_WARN) << archive_error_string(writer);
    if (has_data && !planned.data.empty()) {
      archive_write_data(writer, planned.data.data(), planned.data.size());
    }
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
}

// A file that cannot be opened reads as an empty string.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted so comparisons do not depend on directory order; symlinked folders are not followed, so
// "notewell/bin/lib" is listed without its contents.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    names.push_back(item.path().lexically_relative(folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SafeUnpack : public ::testing::Test {
 protected:
  // A fresh root per test; outside/keep.txt is the file the hostile entries aim at.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "notewell-unpack-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "archives");
    fs::create_directories(root_ / "install");
    fs::create_directories(root_ / "outside");
    std::ofstream(root_ / "outside" / "keep.txt") << "untouched";
  }
  // Removes the whole root, any target or staging folder included.
  void TearDown() override { fs::remove_all(root_); }

  // Rewrites archives/bundle.tar.gz on each call and unpacks it into install/0.18.0.
  CodedResult<Unit, UnpackFailure> unpack(const std::vector<Entry>& entries,
                                          const UnpackLimits& limits = {}) {
    const auto archive = root_ / "archives" / "bundle.tar.gz";
    write_tar_gz(archive, entries);
    return safe_unpack(archive, target(), limits);
  }
  fs::path target() const { return root_ / "install" / "0.18.0"; }
  std::string outside() const { return (root_ / "outside").string(); }

  // After a refusal: no target, no staging folder, nothing new outside.
  void expect_nothing_left() const {
    // An empty install folder shows both that the target was not made and that the staging folder
    // was removed.
    EXPECT_EQ(listing(root_ / "install"), std::vector<std::string>{});
    EXPECT_EQ(listing(root_ / "outside"), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(read_text(root_ / "outside" / "keep.txt"), "untouched");
    EXPECT_FALSE(fs::exists(root_ / "escape.txt"));
  }

  fs::path root_;
};

TEST_F(SafeUnpack, KeepsTheLayoutTheExecutableBitAndInternalLinks) {
  // The "./" entry is the folder itself and is skipped; the set-uid file, the internal links and a
  // hard link test what is kept.
  const auto result = unpack({
      folder("./"),
      folder("./notewell/"),
      folder("notewell/bin"),
      {.path = "notewell/bin/notewell", .data = "#!/bin/sh\n", .perm = 04755},
      folder("notewell/lib"),
      file("notewell/lib/libx.so.1", "library"),
      symlink("notewell/lib/libx.so", "libx.so.1"),
      symlink("notewell/bin/lib", "../lib"),
      hardlink("notewell/lib/libx-copy.so.1", "notewell/lib/libx.so.1"),
      file("notewell/share/readme.txt", "hello"),  // no folder entry before it
  });
  ASSERT_TRUE(result) << result.error().message;

  const auto installed = target() / "notewell";
  EXPECT_EQ(listing(target()),
            (std::vector<std::string>{
                "notewell", "notewell/bin", "notewell/bin/lib", "notewell/bin/notewell",
                "notewell/lib", "notewell/lib/libx-copy.so.1", "notewell/lib/libx.so",
                "notewell/lib/libx.so.1", "notewell/share", "notewell/share/readme.txt"}));
  EXPECT_EQ(read_text(installed / "bin" / "notewell"), "#!/bin/sh\n");
  // 04755 & 0755 = 0755, and the owner bits ORed in are already set.
  EXPECT_EQ(fs::status(installed / "bin" / "notewell").permissions(),
            static_cast<fs::perms>(0755));  // executable, set-uid dropped
  EXPECT_EQ(fs::read_symlink(installed / "lib" / "libx.so"), "libx.so.1");
  // Reading through bin/lib, which points to ../lib, reaches the library inside the tree.
  EXPECT_EQ(read_text(installed / "bin" / "lib" / "libx.so"), "library");
  EXPECT_TRUE(
      fs::equivalent(installed / "lib" / "libx-copy.so.1", installed / "lib" / "libx.so.1"));
  EXPECT_EQ(read_text(installed / "share" / "readme.txt"), "hello");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "install"), fs::directory_iterator()), 1)
      << "no staging folder left beside the target";
  // The target is the renamed mkdtemp folder, whose mode gives others no write access.
  EXPECT_EQ(fs::status(target()).permissions() & fs::perms::others_write, fs::perms::none);
}

TEST_F(SafeUnpack, RefusesHostileEntriesAndLeavesNothingBehind) {
  // Each case names the entry added after a folder and a good file, and the code it must produce;
  // "a file twice" repeats the good file's name.
  const struct {
    const char* what;
    Entry entry;
    UnpackFailure failure;
  } cases[] = {
      {"parent folder", file("../escape.txt"), UnpackFailure::unsafe_path},
      {"parent folder inside", file("notewell/../../escape.txt"), UnpackFailure::unsafe_path},
      {"absolute path", file(outside() + "/abs.txt"), UnpackFailure::unsafe_path},
      {"backslashes", file("..\\escape.txt"), UnpackFailure::unsafe_path},
      {"over-long name", file("notewell/" + std::string(2000, 'a')), UnpackFailure::unsafe_path},
      {"symlink to an absolute folder", symlink("notewell/lnk", outside()),
       UnpackFailure::unsafe_link},
      {"symlink climbing out", symlink("notewell/lnk", "../../outside"),
       UnpackFailure::unsafe_link},
      {"symlink climbing after a name", symlink("notewell/lnk", "bin/../../outside"),
       UnpackFailure::unsafe_link},
      {"hard link to an absolute file", hardlink("notewell/h", outside() + "/keep.txt"),
       UnpackFailure::unsafe_link},
      {"hard link climbing out", hardlink("notewell/h", "../outside/keep.txt"),
       UnpackFailure::unsafe_link},
      {"hard link to no entry", hardlink("notewell/h", "notewell/missing"),
       UnpackFailure::unsafe_link},
      {"character device", special("notewell/null", AE_IFCHR), UnpackFailure::special_file},
      {"block device", special("notewell/disk", AE_IFBLK), UnpackFailure::special_file},
      {"FIFO", special("notewell/fifo", AE_IFIFO), UnpackFailure::special_file},
      {"a file twice", file("notewell/good.txt", "evil"), UnpackFailure::duplicate_entry},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    // Good entries first, so the refusal comes after something was already written.
    const auto result = unpack({folder("notewell"), file("notewell/good.txt"), test.entry});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.code(), test.failure) << result.error().message;
    expect_nothing_left();
    fs::remove(root_ / "archives" / "bundle.tar.gz");
  }
}

// The link points to a folder inside the tree and is accepted; the file beneath it is refused by
// the prefix check.
TEST_F(SafeUnpack, RefusesWritingThroughALinkItJustMade) {
  const auto result = unpack({folder("notewell"), folder("notewell/sub"),
                              symlink("notewell/lnk", "sub"), file("notewell/lnk/x.txt")});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.code(), UnpackFailure::unsafe_link) << result.error().message;
  expect_nothing_left();
}

TEST_F(SafeUnpack, StopsAnArchiveThatInflatesPastTheCap) {
  const UnpackLimits limits{.max_total_bytes = 64 * 1024, .max_entries = 10};
  // Zeros compress to almost nothing: a small download that would fill the disk.
  const auto bomb = unpack({{.path = "notewell/zeros", .declared_size = 10 * 1024 * 1024}}, limits);
  ASSERT_FALSE(bomb);
  EXPECT_EQ(bomb.code(), UnpackFailure::too_large);
  expect_nothing_left();

  fs::remove(root_ / "archives" / "bundle.tar.gz");
  // Each 40 KiB file fits alone, but after the first 40960 bytes only 24576 remain under the cap.
  const auto sum = unpack(
      {file("a", std::string(40 * 1024, 'a')), file("b", std::string(40 * 1024, 'b'))}, limits);
  ASSERT_FALSE(sum);
  EXPECT_EQ(sum.code(), UnpackFailure::too_large);
  expect_nothing_left();

  fs::remove(root_ / "archives" / "bundle.tar.gz");
  std::vector<Entry> many;
  // Eleven entries against max_entries 10: the eleventh header fails the count.
  for (int i = 0; i < 11; ++i) many.push_back(file("f" + std::to_string(i)));
  const auto crowded = unpack(many, limits);
  ASSERT_FALSE(crowded);
  EXPECT_EQ(crowded.code(), UnpackFailure::too_many_entries);
  expect_nothing_left();
}

TEST_F(SafeUnpack, RefusesAnExistingTargetAndAFileThatIsNoArchive) {
  std::ofstream(root_ / "archives" / "junk.tar.gz") << "not an archive at all";
  // The staging folder is made before the archive is read, so this case and the missing archive
  // also test that it is removed.
  const auto junk = safe_unpack(root_ / "archives" / "junk.tar.gz", target());
  ASSERT_FALSE(junk);
  EXPECT_EQ(junk.code(), UnpackFailure::unreadable_archive);
  expect_nothing_left();

  const auto missing = safe_unpack(root_ / "archives" / "missing.tar.gz", target());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.code(), UnpackFailure::unreadable_archive);
  expect_nothing_left();

  // With the target present, the refusal comes before any staging folder is made, and the existing
  // folder stays as it was.
  fs::create_directories(target());
  const auto exists = unpack({file("notewell/a")});
  ASSERT_FALSE(exists);
  EXPECT_EQ(exists.code(), UnpackFailure::target_exists);
  EXPECT_EQ(listing(root_ / "install"), std::vector<std::string>{"0.18.0"});  // left alone
}

}  // namespace
}  // namespace notewell::updater
