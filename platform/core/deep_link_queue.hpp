#pragma once

#include <string>
#include <vector>

namespace notewell {

// Deep links wait here until the main page listens for them: a link that starts the app
// arrives before any page has loaded. Each link leaves the queue once, so a page that loads
// again (or a second listener) never sees it a second time.
class DeepLinkQueue {
 public:
  // The links to hand to the pages now: this one once they listen, none before.
  std::vector<std::string> arrive(std::string link);
  // The page listens: every link that waited, in arrival order, this first time only.
  std::vector<std::string> listener_ready();

 private:
  bool listening_ = false;
  std::vector<std::string> waiting_;
};

}  // namespace notewell
