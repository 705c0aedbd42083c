/*
 * Matches requests to registered routes by method and path segments. add keeps routes_ and
 * compiled_ in step by index. match tries routes in the order they were added and returns the
 * first whose pattern fits and whose guard, if it has one, accepts.
 */
#include "http/router.hpp"

namespace notewell::sim {
namespace {

std::vector<std::string> pattern_segments(std::string_view pattern) {
  std::vector<std::string> segments;
  // A trailing slash yields a final empty segment: "/a/" gives ["a", ""], while "/" gives no
  // segments.
  if (pattern.starts_with('/')) pattern.remove_prefix(1);
  if (pattern.empty()) return segments;
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t end = pattern.find('/', start);
    if (end == std::string_view::npos) end = pattern.size();
    segments.emplace_back(pattern.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

bool is_param(const std::string& segment) {
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

}  // namespace

void RouteParams::add(std::string name, std::string value) {
  values_.emplace_back(std::move(name), std::move(value));
}

const std::string& RouteParams::get(std::string_view name) const {
  // A missing name returns this static empty string, so the returned reference stays valid.
  static const std::string no_value;
  for (const auto& [key, value] : values_) {
    if (key == name) return value;
  }
  return no_value;
}

void Router::add(Route route) {
  compiled_.push_back({pattern_segments(route.pattern)});
  routes_.push_back(std::move(route));
}

void Router::add_writer(Route route) {
  route.access = Access::writes;
  add(std::move(route));
}

std::optional<Router::Match> Router::match(const SimRequest& request, const SimState& state) const {
  for (std::size_t r = 0; r < routes_.size(); ++r) {
    // HEAD is answered like GET (the transport leaves the body out).
    const bool head_as_get = request.method == "HEAD" && routes_[r].method == "GET";
    if (routes_[r].method != request.method && !head_as_get) continue;
    const auto& pattern = compiled_[r].segments;
    // Match holds a pointer into routes_, which stays valid only while no route is added.
    Match match{&routes_[r], {}};
    bool fits = true;
    std::size_t i = 0;
    for (; i < pattern.size(); ++i) {
      const std::string& segment = pattern[i];
      if (segment.starts_with("{*")) {
        std::string rest;
        for (std::size_t j = i; j < request.segments.size(); ++j) {
          if (j > i) rest += '/';
          rest += request.segments[j];
        }
        // With {*path} after "files", the request files/a/b captures "a/b". With no segments left
        // it captures an empty string, and any pattern segments after the wildcard are ignored.
        match.params.add(segment.substr(2, segment.size() - 3), std::move(rest));
        i = request.segments.size();
        break;
      }
      if (i >= request.segments.size()) {
        fits = false;
        break;
      }
      // A {name} segment captures exactly one request segment and refuses an empty one; any other
      // pattern segment must equal the request's segment.
      if (is_param(segment)) {
        if (request.segments[i].empty()) {
          fits = false;
          break;
        }
        match.params.add(segment.substr(1, segment.size() - 2), request.segments[i]);
      } else if (segment != request.segments[i]) {
        fits = false;
        break;
      }
    }
    // Extra request segments mean the route does not fit.
    if (!fits || i != request.segments.size()) continue;
    // A failing guard lets later routes try instead of refusing the request.
    if (routes_[r].guard && !routes_[r].guard(state, match.params)) continue;
    return match;
  }
  return std::nullopt;
}

}  // namespace notewell::sim
