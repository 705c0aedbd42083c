/*
 * Turns the page and per_page query parameters into a slice of a list and writes the navigation
 * headers that GitHub and GitLab clients expect. Callers parse the request, slice by the full item
 * count, then pass both to github_link_header or add_gitlab_paging. Those two build every page URL
 * from the original request.
 */
#include "http/paging.hpp"

#include <algorithm>
#include <charconv>

namespace notewell::sim {
namespace {

std::optional<int> positive_int(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Rejects trailing text, overflow and values below 1, so "0", "-2" and "5x" all fall back to the
  // default.
  if (error != std::errc() || end != text->data() + text->size() || value < 1) return std::nullopt;
  return value;
}

std::string page_url(const std::string& base, const SimRequest& request, int page) {
  QueryParams query = request.query;
  // Only page changes; the path and the other query parameters come from the request.
  query.set("page", std::to_string(page));
  return base + request.raw_path + "?" + query.encode();
}

}  // namespace

PageRequest parse_page_request(const QueryParams& query, int default_per_page, int max_per_page) {
  PageRequest request;
  request.page = positive_int(query.get("page")).value_or(1);
  // per_page=500 with a cap of 100 gives 100; per_page=0 gives the default.
  request.per_page =
      std::min(positive_int(query.get("per_page")).value_or(default_per_page), max_per_page);
  return request;
}

PageSlice slice_page(std::size_t total, const PageRequest& request) {
  const auto per_page = static_cast<std::size_t>(request.per_page);
  PageSlice slice;
  // Ceiling division with a floor of 1: 45 items at 20 per page give 3 pages, and 0 items give 1.
  // per_page must be at least 1.
  slice.last_page = std::max<int>(1, static_cast<int>((total + per_page - 1) / per_page));
  const std::size_t begin = static_cast<std::size_t>(request.page - 1) * per_page;
  // A page past the end clamps to an empty slice: page 5 of 45 items at 20 per page gives begin =
  // end = 45.
  slice.begin = std::min(begin, total);
  slice.end = std::min(slice.begin + per_page, total);
  return slice;
}

std::string github_link_header(const std::string& base, const SimRequest& request,
                               const PageRequest& page, const PageSlice& slice) {
  std::string links;
  const auto add = [&](int number, std::string_view rel) {
    if (!links.empty()) links += ", ";
    links += "<" + page_url(base, request, number) + ">; rel=\"" + std::string(rel) + "\"";
  };
  if (page.page > 1) {
    // When the page is past the last one, prev points at the last page: page 7 of 3 links prev to
    // page 3.
    add(std::min(page.page - 1, slice.last_page), "prev");
  }
  if (page.page < slice.last_page) {
    add(page.page + 1, "next");
    add(slice.last_page, "last");
  }
  if (page.page > 1) add(1, "first");
  return links;
}

void add_gitlab_paging(SimResponse& response, const std::string& base, const SimRequest& request,
                       const PageRequest& page, const PageSlice& slice, std::size_t total) {
  const bool has_next = page.page < slice.last_page;
  // A page beyond the last has neither neighbour: page 5 of 3 leaves both X-Next-Page and
  // X-Prev-Page empty.
  const bool has_prev = page.page > 1 && page.page <= slice.last_page;
  response.set_header("X-Page", std::to_string(page.page));
  response.set_header("X-Per-Page", std::to_string(page.per_page));
  response.set_header("X-Total", std::to_string(total));
  response.set_header("X-Total-Pages", std::to_string(slice.last_page));
  response.set_header("X-Next-Page", has_next ? std::to_string(page.page + 1) : "");
  response.set_header("X-Prev-Page", has_prev ? std::to_string(page.page - 1) : "");
  std::string links;
  const auto add = [&](int number, std::string_view rel) {
    if (!links.empty()) links += ", ";
    links += "<" + page_url(base, request, number) + ">; rel=\"" + std::string(rel) + "\"";
  };
  if (has_prev) add(page.page - 1, "prev");
  if (has_next) add(page.page + 1, "next");
  // first and last are always linked, even when there is only one page.
  add(1, "first");
  add(slice.last_page, "last");
  response.set_header("Link", links);
}

}  // namespace notewell::sim
