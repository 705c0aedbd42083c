/*
 * Plays the browser side of a sign-in for the demo. follow_sign_in walks a chain of redirects
 * through a fetch function the caller supplies, keeping cookies per origin in a CookieJar and
 * resolving root-relative Location headers against the page that sent them. deep_link_from_pages
 * then joins the query strings of the addresses those walks ended at into one app link. No network
 * access happens here; the fetch function decides how a page loads.
 */
#include "demo_browser.hpp"

#include <map>

namespace notewell::demo {
namespace {

// "http://host:port" of an absolute address; empty when it has none.
std::string origin_of(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return {};
  const auto path = address.find_first_of("/?#", scheme_end + 3);
  return std::string(address.substr(0, path));
}

std::string resolve(std::string_view location, std::string_view current) {
  if (location.starts_with('/') && !location.starts_with("//")) {
    return origin_of(current) + std::string(location);
  }
  return std::string(location);
}

// Cookies by origin, by name. Attributes are not needed: the sign-in cookies are session
// cookies that live for the length of one walk.
class CookieJar {
 public:
  void take(const std::string& origin, const std::vector<std::string>& headers) {
    for (const std::string& header : headers) {
      // Attributes after the first ';' are dropped: "signin=abc; HttpOnly" stores signin=abc. A
      // header with no '=' or an empty name is skipped, and a repeated name overwrites the earlier
      // value.
      const std::string pair = header.substr(0, header.find(';'));
      const auto equals = pair.find('=');
      if (equals == std::string::npos || equals == 0) continue;
      cookies_[origin][pair.substr(0, equals)] = pair.substr(equals + 1);
    }
  }

  [[nodiscard]] std::string header_for(const std::string& origin) const {
    std::string header;
    const auto found = cookies_.find(origin);
    if (found == cookies_.end()) return header;
    // Names come out in std::map order, joined with "; ".
    for (const auto& [name, value] : found->second) {
      if (!header.empty()) header += "; ";
      header += name + "=" + value;
    }
    return header;
  }

 private:
  std::map<std::string, std::map<std::string, std::string>> cookies_;
};

}  // namespace

Result<std::string> follow_sign_in(const std::string& start, std::string_view stop_prefix,
                                   const FetchPage& fetch, int max_redirects) {
  CookieJar jar;
  std::string address = start;
  // Inclusive bound: up to max_redirects + 1 pages are fetched before the loop gives up.
  for (int step = 0; step <= max_redirects; ++step) {
    const std::string origin = origin_of(address);
    if (origin.empty()) return Error{"the sign-in led to an unusable address"};
    auto answer = fetch(address, jar.header_for(origin));
    if (!answer) return answer.error();
    const PageAnswer& page = answer.value();
    jar.take(origin, page.set_cookies);
    // Every page on the way must be a 3xx with a Location; a 200, 400 or a 302 without a target
    // all end the walk.
    if (page.status < 300 || page.status > 399 || page.location.empty()) {
      return Error{"the sign-in stopped at a page that answered " + std::to_string(page.status)};
    }
    address = resolve(page.location, address);
    // The stop address is returned without being fetched.
    if (address.starts_with(stop_prefix)) return address;
  }
  return Error{"the sign-in did not end after " + std::to_string(max_redirects) + " redirects"};
}

std::string deep_link_from_pages(std::string_view scheme, const std::vector<std::string>& pages) {
  std::string query;
  for (const std::string& page : pages) {
    const auto question = page.find('?');
    // Pages without a query, or with an empty one after '?', add nothing to the link.
    if (question == std::string::npos || question + 1 == page.size()) continue;
    if (!query.empty()) query += '&';
    // The fragment is cut off; when there is no '#', find gives npos and substr takes the rest of
    // the string.
    query += page.substr(question + 1, page.find('#') - question - 1);
  }
  return std::string(scheme) + "://" + query;
}

}  // namespace notewell::demo
