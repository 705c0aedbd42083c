/*
 * Checks entry_text in two ways: exact text for a scheme handler and for escaped values, then
 * desktop-file-validate on the scheme handler and autostart entries built for awkward program
 * paths. The fixture makes a temporary folder per test, writes each entry there, runs the tool
 * through a shell and expects its combined output to be empty.
 */
#include "core/desktop_entry.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/autostart.hpp"

namespace notewell::desktop {
namespace {

namespace fs = std::filesystem;

TEST(DesktopEntry, SchemeHandlerText) {
  // The space in the program path forces quotes around it, while %u follows unquoted.
  EXPECT_EQ(entry_text(scheme_handler_entry("Notewell", "dev.notewell.Notewell",
                                            "/opt/My Apps/notewell", "notewell")),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Notewell\n"
            "Exec=\"/opt/My Apps/notewell\" %u\n"
            "Icon=dev.notewell.Notewell\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "Categories=Development;\n"
            "MimeType=x-scheme-handler/notewell;\n");
}

TEST(DesktopEntry, ListItemsAndValuesAreEscaped) {
  EntryFields fields;
  fields.name = " Note\nwell";
  fields.command = {"/bin/x"};
  fields.mime_types = {"a;b", "c\\d"};
  fields.extensions = {{"X-Note", "tab\there"}};
  // Expected escapes: a leading space becomes \s, a newline \n and a tab \t; inside a list a ';'
  // becomes \; and a backslash doubles, with each item then closed by a plain ';'.
  const std::string text = entry_text(fields);
  EXPECT_NE(text.find("\nName=\\sNote\\nwell\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMimeType=a\\;b;c\\\\d;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nX-Note=tab\\there\n"), std::string::npos) << text;
}

// The validator of desktop-file-utils, run on entries for awkward program paths; skipped where
// the tool is missing.
class ValidatedEntry : public testing::TestWithParam<std::string> {
 protected:
  static constexpr const char* validator = "/usr/bin/desktop-file-validate";

  void SetUp() override {
    if (access(validator, X_OK) != 0) GTEST_SKIP() << "desktop-file-validate is not installed";
    std::string pattern = (fs::temp_directory_path() / "notewell-entry-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern then names the folder it created.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // A test skipped in SetUp leaves folder_ empty, so nothing is removed.
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // The validator's complaints, empty when the entry passes.
  std::string complaints(const std::string& text) {
    const fs::path file = folder_ / "dev.notewell.Notewell.desktop";
    std::ofstream(file, std::ios::binary) << text;
    const std::string command = std::string(validator) + " '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> chunk{};
    while (pipe != nullptr && fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
      output += chunk.data();
    }
    // A failed popen counts as status -1; any abnormal or nonzero exit appends "(failed)", so a
    // tool that fails silently still gives a non-empty result.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output += "(failed)";
    return output;
  }

  fs::path folder_;
};

TEST_P(ValidatedEntry, SchemeHandlerAndStartAtLoginEntriesPass) {
  const std::string& program = GetParam();
  EXPECT_EQ(complaints(entry_text(
                scheme_handler_entry("Notewell", "dev.notewell.Notewell", program, "notewell"))),
            "");
  // The empty second argument must come out as "" in Exec rather than vanish.
  const std::array<std::string, 2> arguments{program, ""};
  EXPECT_EQ(complaints(autostart::xdg_autostart_entry("Notewell", arguments)), "");
}

// Paths with a space, quotes, shell characters, a literal %, a backslash and non-ASCII letters.
INSTANTIATE_TEST_SUITE_P(ProgramPaths, ValidatedEntry,
                         testing::Values("/usr/bin/notewell", "/opt/My Apps/notewell",
                                         "/home/o'neil/notewell", "/srv/$HOME/`x`/\"q\"/notewell",
                                         "/tmp/100%/a\\b/notewell", "/home/zoë/notewell"));

}  // namespace
}  // namespace notewell::desktop
