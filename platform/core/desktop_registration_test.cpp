/*
 * Runs registers_desktop_entry over a table of executable paths and bundle.json contents against
 * one data home, expecting true only for builds the table treats as not installed.
 */
#include "core/desktop_registration.hpp"

#include <gtest/gtest.h>

namespace notewell::desktop {
namespace {

const std::string bundle = R"({"kind": "bundle", "version": "0.18.0", "arch": "x86_64"})";

struct Case {
  const char* name;
  const char* executable;
  std::optional<std::string> bundle_json;
  bool registers;
};

TEST(DesktopRegistration, OnlyABuildThatNothingInstalledDeclaresItsEntry) {
  const std::filesystem::path data_home = "/home/ada/.local/share";
  // Only a /usr/bin path, or a path under the data home's notewell/bundle/current (even spelt with
  // "./") paired with bundle.json of kind "bundle", counts as installed; a staging folder,
  // missing, other-kind or unparsable bundle.json, a path elsewhere, or a folder merely named usr
  // all register.
  const Case cases[] = {
      {"deb", "/usr/bin/notewell", std::nullopt, false},
      {"bundle", "/home/ada/.local/share/notewell/bundle/current/notewell", bundle, false},
      {"bundle, unnormalised path", "/home/ada/.local/share/notewell/bundle/./current/notewell",
       bundle, false},
      {"build tree", "/home/ada/src/notewell/build/release/src/notewell", std::nullopt, true},
      {"unpacked but not installed", "/tmp/notewell-0.18.0/notewell", bundle, true},
      {"staging folder", "/home/ada/.local/share/notewell/bundle/staging-x1/notewell", bundle,
       true},
      {"current without bundle.json", "/home/ada/.local/share/notewell/bundle/current/notewell",
       std::nullopt, true},
      {"bundle.json of another kind", "/home/ada/.local/share/notewell/bundle/current/notewell",
       R"({"kind": "deb", "version": "0.18.0"})", true},
      {"unreadable bundle.json", "/home/ada/.local/share/notewell/bundle/current/notewell",
       "{not json", true},
      {"a folder merely named usr", "/home/ada/usr/notewell", std::nullopt, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registers_desktop_entry(c.executable, c.bundle_json, data_home), c.registers)
        << c.name;
  }
}

}  // namespace
}  // namespace notewell::desktop
