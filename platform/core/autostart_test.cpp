/*
 * Tests the autostart helpers: bundle_path_for through a parameter table, the launch agent and XDG
 * texts by exact or partial string match, and Entry and check_program_path against real files in a
 * fresh temporary folder per test. The Entry tests run enable, is_enabled and disable in sequence
 * on one path and read the file back to check what reached the disk.
 */
#include "core/autostart.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>

namespace notewell::autostart {
namespace {

namespace fs = std::filesystem;

// One row of the bundle_path_for table: an executable path and the bundle path expected for it.
struct BundleCase {
  std::string_view executable;
  std::string_view bundle;
};

// gtest calls this to print a failing parameter, so only the executable path is shown.
void PrintTo(const BundleCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.executable);
}

class BundlePathFor : public testing::TestWithParam<BundleCase> {};

TEST_P(BundlePathFor, CutsAfterTheNearestAppFolder) {
  EXPECT_EQ(bundle_path_for(GetParam().executable), GetParam().bundle);
}

// Rows cover the cut after the nearest ".app/" and cases left whole: no ".app" folder, a file
// ending ".app", ".application" and ".App", which the case-sensitive search does not match, and
// the empty path.
INSTANTIATE_TEST_SUITE_P(
    Table, BundlePathFor,
    testing::Values(
        BundleCase{"/Applications/Notewell.app/Contents/MacOS/Notewell",
                   "/Applications/Notewell.app"},
        BundleCase{"/Users/me/Applications/My Tools/Notewell.app/Contents/MacOS/Notewell",
                   "/Users/me/Applications/My Tools/Notewell.app"},
        BundleCase{"/usr/bin/notewell", "/usr/bin/notewell"},
        BundleCase{"/opt/notewell/notewell.app", "/opt/notewell/notewell.app"},  // a file
        BundleCase{"/opt/notewell.application/bin/notewell",
                   "/opt/notewell.application/bin/notewell"},
        BundleCase{"/opt/Notewell.App/Contents/MacOS/Notewell",
                   "/opt/Notewell.App/Contents/MacOS/Notewell"},
        // Nested bundles: the nearest enclosing ".app" folder is the running one.
        BundleCase{"/Applications/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/Inner",
                   "/Applications/Outer.app/Contents/Helpers/Inner.app"},
        BundleCase{"/Applications/Outer.app/Contents/MacOS/helper", "/Applications/Outer.app"},
        BundleCase{"Notewell.app/Contents/MacOS/Notewell", "Notewell.app"}, BundleCase{"", ""}));

TEST(LaunchAgent, PathIsInTheUsersLaunchAgentsFolder) {
  EXPECT_EQ(launch_agent_path("/Users/me", "Notewell"),
            fs::path("/Users/me/Library/LaunchAgents/Notewell.plist"));
}

TEST(LaunchAgent, PlistTextForTheBundleAndOneEmptyArgument) {
  // The empty second argument must still appear as an empty string element.
  const std::array<std::string, 2> arguments{"/Applications/Notewell.app", ""};
  EXPECT_EQ(launch_agent_plist("Notewell", arguments),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>Label</key>\n"
            "\t<string>Notewell</string>\n"
            "\t<key>ProgramArguments</key>\n"
            "\t<array>\n"
            "\t\t<string>/Applications/Notewell.app</string>\n"
            "\t\t<string></string>\n"
            "\t</array>\n"
            "\t<key>RunAtLoad</key>\n"
            "\t<true/>\n"
            "</dict>\n"
            "</plist>\n");
}

TEST(LaunchAgent, PlistTextsAreXmlEscaped) {
  const std::array<std::string, 1> arguments{"/Apps/R&D <beta>.app"};
  const std::string plist = launch_agent_plist("A&B<C>", arguments);
  EXPECT_NE(plist.find("\t<string>A&amp;B&lt;C&gt;</string>\n"), std::string::npos);
  EXPECT_NE(plist.find("\t\t<string>/Apps/R&amp;D &lt;beta&gt;.app</string>\n"), std::string::npos);
  // No unescaped "R&D" may survive anywhere, in the label or an argument.
  EXPECT_EQ(plist.find("R&D"), std::string::npos);
}

TEST(LaunchAgent, NoArgumentsGiveAnEmptyArray) {
  // The empty braced list becomes an empty span.
  const std::string plist = launch_agent_plist("Notewell", {});
  EXPECT_NE(plist.find("\t<array>\n\t</array>\n"), std::string::npos);
}

TEST(XdgAutostart, PathIsInTheAutostartFolder) {
  EXPECT_EQ(xdg_autostart_path("/home/me/.config", "dev.notewell.Notewell"),
            fs::path("/home/me/.config/autostart/dev.notewell.Notewell.desktop"));
}

TEST(XdgAutostart, EntryText) {
  const std::array<std::string, 2> arguments{"/usr/bin/notewell", "--hidden"};
  // Arguments are joined by a space in Exec, and entry_text adds the Type and Terminal lines
  // around the fields that xdg_autostart_entry sets.
  EXPECT_EQ(xdg_autostart_entry("Notewell", arguments),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Notewell\n"
            "Exec=/usr/bin/notewell --hidden\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

std::string exec_line(std::initializer_list<std::string> arguments) {
  const std::vector<std::string> list(arguments);
  const std::string entry = xdg_autostart_entry("Notewell", list);
  // 6 is the length of "\nExec=", so start points at the first character of the value, which ends
  // at the next newline.
  const auto start = entry.find("\nExec=") + 6;
  return entry.substr(start, entry.find('\n', start) - start);
}

TEST(XdgAutostart, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
  // Rows trace the quoting: an empty argument becomes a pair of quotes; an argument with a space
  // or shell character goes in double quotes, where a quote, dollar or backquote gets a backslash
  // that the key-file escape then doubles; "%" is doubled.
  EXPECT_EQ(exec_line({"/usr/bin/notewell", ""}), R"(/usr/bin/notewell "")");
  EXPECT_EQ(exec_line({"/opt/My Apps/notewell"}), R"("/opt/My Apps/notewell")");
  EXPECT_EQ(exec_line({"/opt/a\"b"}), R"("/opt/a\\"b")");
  EXPECT_EQ(exec_line({"/opt/$HOME`x`"}), R"("/opt/\\$HOME\\`x\\`")");
  // A literal backslash: quoted (one), escaped inside quotes (two), then the key-file escape.
  EXPECT_EQ(exec_line({"/opt/a\\b"}), R"("/opt/a\\\\b")");
  EXPECT_EQ(exec_line({"/opt/100%/notewell"}), "/opt/100%%/notewell");
  EXPECT_EQ(exec_line({"/opt/it's"}), R"("/opt/it's")");
  EXPECT_EQ(exec_line({"a;b", "c|d", "e&f", "g<h>", "~", "*?", "#", "(x)"}),
            R"exec("a;b" "c|d" "e&f" "g<h>" "~" "*?" "#" "(x)")exec");
  // A newline inside the quotes comes out as the key-file escape "\n", which keeps Exec on one
  // line.
  EXPECT_EQ(exec_line({"line\nbreak"}), R"("line\nbreak")");
  // "=" and "," need no quoting and pass as they are.
  EXPECT_EQ(exec_line({"/opt/notewell=1,2"}), "/opt/notewell=1,2");
  // No arguments leave the Exec value empty.
  EXPECT_EQ(exec_line({}), "");
}

TEST(XdgAutostart, NameIsAKeyFileString) {
  const std::array<std::string, 1> arguments{"/usr/bin/notewell"};
  const std::string entry = xdg_autostart_entry("Note\nwell\\", arguments);
  // Name gets only the key-file escapes: the newline becomes "\n" and the backslash becomes two.
  EXPECT_NE(entry.find("\nName=Note\\nwell\\\\\n"), std::string::npos);
}

class TemporaryFolder : public testing::Test {
 protected:
  // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed and
  // afterwards holds the created folder's name.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "notewell-autostart-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Owner rights are restored first so that remove_all can enter and delete every folder.
    fs::permissions(root_, fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }

  // A file that merely exists is enough for check_program_path; calling this again rewrites the
  // same file and returns the same path.
  fs::path program() {
    const fs::path path = root_ / "bin" / "notewell";
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    return path;
  }

  // Reads the whole file as bytes, so the comparison sees exactly what enable wrote.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

using AutostartEntry = TemporaryFolder;

TEST_F(AutostartEntry, EnableCreatesFoldersAndWritesTheFile) {
  // Neither the config nor the autostart folder exists yet; enable must create both.
  const fs::path file = root_ / "config" / "autostart" / "dev.notewell.Notewell.desktop";
  const Entry entry(file, program(), "[Desktop Entry]\n");
  ASSERT_TRUE(entry.is_enabled().ok());
  EXPECT_FALSE(entry.is_enabled().value());

  const Status enabled = entry.enable();
  ASSERT_TRUE(enabled.ok()) << enabled.error().message;
  EXPECT_TRUE(entry.is_enabled().value());
  EXPECT_EQ(read(file), "[Desktop Entry]\n");
  // After the rename no ".partial" file may remain beside the entry.
  EXPECT_FALSE(fs::exists(file.string() + ".partial"));

  // Enabling again replaces the contents.
  const Entry changed(file, program(), "[Desktop Entry]\nType=Application\n");
  // A second Entry on the same path overwrites the file the first one wrote.
  ASSERT_TRUE(changed.enable().ok());
  EXPECT_EQ(read(file), "[Desktop Entry]\nType=Application\n");

  // Disabling through the first Entry removes the file the second wrote, since the state is only
  // the file's presence.
  const Status disabled = entry.disable();
  ASSERT_TRUE(disabled.ok()) << disabled.error().message;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(entry.is_enabled().value());
  // Only the file goes; the folders that enable created stay.
  EXPECT_TRUE(fs::exists(file.parent_path()));
}

TEST_F(AutostartEntry, DisableWhenAbsentIsFine) {
  // Neither the file nor its folder exists, and remove still reports no error.
  const Entry entry(root_ / "missing" / "Notewell.plist", program(), "x");
  const Status disabled = entry.disable();
  EXPECT_TRUE(disabled.ok()) << disabled.error().message;
  EXPECT_FALSE(entry.is_enabled().value());
}

TEST_F(AutostartEntry, EnabledExactlyWhenTheFileExists) {
  const fs::path file = root_ / "Notewell.plist";
  // A file written by someone else, with other contents, still counts as enabled.
  std::ofstream(file) << "written by someone else";
  const Entry entry(file, program(), "ours");
  EXPECT_TRUE(entry.is_enabled().value());
}

TEST_F(AutostartEntry, EnableRefusesABadProgramAndWritesNothing) {
  const fs::path file = root_ / "LaunchAgents" / "Notewell.plist";
  // A relative program is refused by the absolute rule before any file is written.
  const Entry relative(file, "Notewell.app", "x");
  const Status status = relative.enable();
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("not absolute"), std::string::npos);
  EXPECT_FALSE(fs::exists(file));

  // An absolute but missing program is refused by the existence rule, again with nothing written.
  const Entry missing(file, root_ / "nowhere" / "Notewell.app", "x");
  const Status missing_status = missing.enable();
  ASSERT_FALSE(missing_status.ok());
  EXPECT_NE(missing_status.error().message.find("does not exist"), std::string::npos);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(AutostartEntry, EnableReportsAFolderThatCannotBeCreated) {
  const fs::path blocker = root_ / "blocker";
  // A regular file where a folder should be makes create_directories fail, and the message names
  // the path through describe.
  std::ofstream(blocker) << "a file where a folder should be";
  const Entry entry(blocker / "autostart" / "x.desktop", program(), "x");
  const Status status = entry.enable();
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("blocker"), std::string::npos);
}

using CheckProgramPath = TemporaryFolder;

TEST_F(CheckProgramPath, AcceptsAnExistingAbsolutePath) {
  // The file from program() exists and is absolute, so it passes.
  EXPECT_TRUE(check_program_path(program()).ok());
  EXPECT_TRUE(check_program_path(root_).ok());  // a bundle is a folder
}

TEST_F(CheckProgramPath, RejectsRelativeAndMissingPaths) {
  const Status relative = check_program_path("bin/notewell");
  ASSERT_FALSE(relative.ok());
  EXPECT_EQ(relative.error().message, "the program path is not absolute: bin/notewell");

  // An empty path fails the absolute rule, not the existence rule.
  const Status empty = check_program_path("");
  ASSERT_FALSE(empty.ok());
  EXPECT_NE(empty.error().message.find("not absolute"), std::string::npos);

  const fs::path missing = root_ / "Notewell.app";
  const Status absent = check_program_path(missing);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().message, "the program path does not exist: " + missing.string());
}

}  // namespace
}  // namespace notewell::autostart
