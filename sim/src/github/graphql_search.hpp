#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace notewell::sim {

// The one GraphQL request the simulator answers: a discussion search such as
//   search(query: "TEXT", type: DISCUSSION, first: 10) { ... comments(last: 100) { ...
//   replies(last: 1) ... } }
struct DiscussionSearchRequest {
  std::string search_text;
  int first = 10;
  int comments_last = 100;
  int replies_last = 1;
};

// The error says why the document is not such a search.
Result<DiscussionSearchRequest> parse_discussion_search(std::string_view document);

}  // namespace notewell::sim
