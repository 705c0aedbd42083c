/*
 * Passes links straight through once listening has started and queues them before that;
 * listener_ready drains the queue, leaving it empty.
 */
#include "core/deep_link_queue.hpp"

#include <utility>

namespace notewell {

std::vector<std::string> DeepLinkQueue::arrive(std::string link) {
  if (listening_) return {std::move(link)};
  waiting_.push_back(std::move(link));
  return {};
}

std::vector<std::string> DeepLinkQueue::listener_ready() {
  listening_ = true;
  return std::exchange(waiting_, {});
}

}  // namespace notewell
