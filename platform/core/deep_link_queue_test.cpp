#include "core/deep_link_queue.hpp"

#include <gtest/gtest.h>

namespace notewell {
namespace {

using Links = std::vector<std::string>;

TEST(DeepLinkQueue, LinksBeforeTheListenerWaitAndAreHandedOverOnce) {
  DeepLinkQueue queue;
  EXPECT_EQ(queue.arrive("notewell://a"), Links{});
  EXPECT_EQ(queue.arrive("notewell://b"), Links{});
  EXPECT_EQ(queue.listener_ready(), (Links{"notewell://a", "notewell://b"}));
  // A reloaded page or the second window listening again gets nothing twice.
  EXPECT_EQ(queue.listener_ready(), Links{});
}

TEST(DeepLinkQueue, LinksAfterTheListenerPassStraightThrough) {
  DeepLinkQueue queue;
  EXPECT_EQ(queue.listener_ready(), Links{});
  EXPECT_EQ(queue.arrive("notewell://c"), Links{"notewell://c"});
  EXPECT_EQ(queue.arrive("notewell://c"),
            Links{"notewell://c"});  // a second launch, a second hand-over
  EXPECT_EQ(queue.listener_ready(), Links{});
}

}  // namespace
}  // namespace notewell
