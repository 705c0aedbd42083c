#pragma once

#include <functional>
#include <string>

#include "core/deep_link_queue.hpp"

namespace notewell {

// Where the shell's deep links arrive: they wait in the queue until the main page listens,
// then go to the app's handler once each.
class DeepLinkInbox {
 public:
  using Handler = std::function<void(const std::string& link)>;

  void set_handler(Handler handler) { handler_ = std::move(handler); }
  void arrive(std::string link) { hand_over(queue_.arrive(std::move(link))); }
  void listener_ready() { hand_over(queue_.listener_ready()); }

 private:
  void hand_over(const std::vector<std::string>& links) const {
    if (!handler_) return;
    for (const auto& link : links) handler_(link);
  }

  DeepLinkQueue queue_;
  Handler handler_;
};

}  // namespace notewell
