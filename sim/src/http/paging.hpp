#pragma once

#include <cstddef>
#include <string>

#include "http/message.hpp"

namespace notewell::sim {

struct PageRequest {
  int page = 1;
  int per_page = 30;
};

// Reads "page" and "per_page" as GitHub and GitLab do: anything missing, malformed or below 1
// falls back to the default; per_page is capped at max_per_page.
PageRequest parse_page_request(const QueryParams& query, int default_per_page, int max_per_page);

struct PageSlice {
  std::size_t begin = 0;
  std::size_t end = 0;
  int last_page = 1;  // at least 1, also for an empty list
};
PageSlice slice_page(std::size_t total, const PageRequest& request);

// GitHub's Link header: first/prev when past page 1, next/last when more pages follow; the
// request's other query parameters are kept. Empty when everything fits one page.
std::string github_link_header(const std::string& base, const SimRequest& request,
                               const PageRequest& page, const PageSlice& slice);

// GitLab's paging headers (X-Page, X-Per-Page, X-Total, X-Total-Pages, X-Next-Page,
// X-Prev-Page) and its Link header.
void add_gitlab_paging(SimResponse& response, const std::string& base, const SimRequest& request,
                       const PageRequest& page, const PageSlice& slice, std::size_t total);

}  // namespace notewell::sim
