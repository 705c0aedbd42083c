/*
 * Checks that the inbox holds links until the page listens, then hands each one to the handler
 * once.
 */
#include "core/deep_link_inbox.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace notewell {
namespace {

TEST(DeepLinkInbox, TheHandlerGetsEachLinkOnceTheMainPageListens) {
  std::vector<std::string> handled;
  DeepLinkInbox inbox;
  inbox.set_handler([&handled](const std::string& link) { handled.push_back(link); });
  inbox.arrive("notewell://a");
  EXPECT_TRUE(handled.empty());
  inbox.listener_ready();
  inbox.arrive("notewell://b");
  inbox.listener_ready();  // a reloaded page listens again
  EXPECT_EQ(handled, (std::vector<std::string>{"notewell://a", "notewell://b"}));
}

}  // namespace
}  // namespace notewell
