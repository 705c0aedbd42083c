#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace notewell::demo {

// One answer of a page, as far as a browser following a sign-in needs it.
struct PageAnswer {
  int status = 0;
  std::string location;                  // the Location header, empty when none
  std::vector<std::string> set_cookies;  // every Set-Cookie header
};

// Loads `address` with the given Cookie header (may be empty), without following redirects.
using FetchPage =
    std::function<Result<PageAnswer>(const std::string& address, const std::string& cookies)>;

// Plays a browser on a sign-in: loads `start`, follows redirects and keeps each origin's cookies,
// until a redirect leads to an address that starts with `stop_prefix`; gives that address.
// Anything other than a redirect on the way, or more than `max_redirects`, is an error.
Result<std::string> follow_sign_in(const std::string& start, std::string_view stop_prefix,
                                   const FetchPage& fetch, int max_redirects = 10);

// The app's deep link carrying the query of the website's hand-over pages, in order, as one
// link: what the hand-over page does with every credential the browser holds.
std::string deep_link_from_pages(std::string_view scheme, const std::vector<std::string>& pages);

}  // namespace notewell::demo
