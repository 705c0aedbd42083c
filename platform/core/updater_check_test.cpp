/*
 * Checks which endpoint answers become offers, the exact dialog wording, and how the archive name
 * is taken from a URL. One shared manifest that announces 0.18.0 with a single linux-x86_64 entry
 * drives both the offer and the dialog tests.
 */
#include "core/updater_check.hpp"

#include <gtest/gtest.h>

namespace notewell::updater {
namespace {

constexpr std::string_view newer = R"({"version": "0.18.0", "notes": "Faster sync.",
  "platforms": {"linux-x86_64": {"url": "https://a.example/n.tar.gz", "signature": "c2ln"}}})";

TEST(UpdateToOffer, OffersOnlyAReadableManifestAboveTheRunningVersion) {
  const auto offer = update_to_offer(200, newer, "0.17.6", "linux-x86_64");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version_text, "0.18.0");

  EXPECT_FALSE(update_to_offer(204, "", "0.17.6", "linux-x86_64"));
  EXPECT_FALSE(update_to_offer(500, newer, "0.17.6", "linux-x86_64"));
  EXPECT_FALSE(update_to_offer(200, "<html>", "0.17.6", "linux-x86_64"));
  // The manifest lists no linux-aarch64 entry, so read_manifest fails and nothing is offered.
  EXPECT_FALSE(update_to_offer(200, newer, "0.17.6", "linux-aarch64"));
  // 0.18.0 compared with 0.18.0 is equal, not greater, so an equal version is never offered.
  EXPECT_FALSE(update_to_offer(200, newer, "0.18.0", "linux-x86_64"));
  // A running version newer than the manifest's also gives no offer.
  EXPECT_FALSE(update_to_offer(200, newer, "0.18.1", "linux-x86_64"));
  EXPECT_FALSE(update_to_offer(200, newer, "not a version", "linux-x86_64"));
}

TEST(UpdateDialogs, UseTheProductAndBothVersions) {
  const auto offer = update_to_offer(200, newer, "0.17.6", "linux-x86_64");
  ASSERT_TRUE(offer);
  const auto dialog = offer_dialog("Notewell", *offer, "0.17.6");
  EXPECT_EQ(dialog.title, "A new version of Notewell is available! ");
  EXPECT_EQ(dialog.message,
            "Notewell 0.18.0 is now available -- you have 0.17.6.\n\nWould you like to install it "
            "now?\n\nRelease Notes:\nFaster sync.");
  EXPECT_EQ(restart_dialog().title, "Ready to Restart");
  EXPECT_EQ(restart_dialog().message,
            "The installation was successful, do you want to restart the application now?");
}

TEST(ArtefactFileName, IsTheLastPathSegment) {
  EXPECT_EQ(artefact_file_name("https://a.example/releases/0.18.0/notewell-0.18.0.tar.gz"),
            "notewell-0.18.0.tar.gz");
  // Both the query and the fragment contain slashes; they are cut off before the last slash is
  // searched, which leaves n.tar.gz.
  EXPECT_EQ(artefact_file_name("http://127.0.0.1:9/n.tar.gz?token=a/b#x/y"), "n.tar.gz");
  EXPECT_EQ(artefact_file_name("https://a.example"), "");
  // A trailing slash leaves an empty last segment, which is returned as it is.
  EXPECT_EQ(artefact_file_name("https://a.example/dir/"), "");
}

}  // namespace
}  // namespace notewell::updater
