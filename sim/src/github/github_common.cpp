/*
 * Shared helpers for the simulated GitHub route handlers: strict parsing of numeric path and query
 * text, the access check that turns the {owner} and {repo} parameters into a repository index or a
 * GitHub-style refusal, and paging of a prepared JSON list. A handler can call resolve_repo first
 * and pass any Refusal to refused. It can then build items with the github_json builders through
 * json_context and hand the whole list to list_response, which cuts out one page and adds the Link
 * header.
 */
#include "github/github_common.hpp"

#include <charconv>

#include "http/paging.hpp"
#include "http/responses.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::github {

// Pairs the world's GitHub data with the URL builder, so the github_json builders can resolve
// account and repository indices and form links.
github_json::Context json_context(const RequestContext& context) {
  return {context.state.world.github, context.state.urls};
}

// Accepts only a whole decimal number of at least 1. For example, "42" gives 42, while "", "0",
// "-3", "4x", " 4" and values too large for int64 all give nullopt, because from_chars fails or
// stops before the end, or the value is below 1.
std::optional<std::int64_t> parse_id(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) {
    return std::nullopt;
  }
  return value;
}

// Same rules as parse_id but within int range, so text past the largest int fails with an
// out-of-range error instead of wrapping.
std::optional<int> parse_positive(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) {
    return std::nullopt;
  }
  return value;
}

// Checks run in this order: an unknown repository and a private one seen by an unauthenticated
// caller both give 404. An authenticated caller using an OAuth-kind token gets 403 only when the
// private_repo_needs_pat config flag is set. Other token kinds pass, and public repositories pass
// for everyone.
Lookup<std::size_t> resolve_repo(const RequestContext& context) {
  const GithubWorld& github = context.state.world.github;
  const auto repo = find_repo(github, context.params.get("owner"), context.params.get("repo"));
  if (!repo) return Refusal{404, "Not Found"};
  const GithubRepo& found = github.repos[*repo];
  if (found.is_private) {
    if (!context.identity.authenticated) return Refusal{404, "Not Found"};
    if (context.state.config.private_repo_needs_pat && context.identity.kind == TokenKind::oauth) {
      // The owner's login is quoted in the message text.
      const std::string& owner = github.accounts[found.owner].login;
      return Refusal{
          403,
          "Although you appear to have the correct authorization credentials, the `" + owner +
              "` organization has enabled OAuth App access restrictions, meaning that data "
              "access to third-parties is limited. For more information on these "
              "restrictions, including how to enable this app, visit "
              "https://docs.github.com/articles/restricting-access-to-your-organization-s-data/"};
    }
  }
  return *repo;
}

SimResponse list_response(const RequestContext& context, std::vector<Json> items,
                          int default_per_page, int max_per_page) {
  // parse_page_request reads the page and per_page from the query, using default_per_page and
  // max_per_page as its limits. slice_page turns that page into a [begin, end) range over the
  // items.
  const PageRequest page =
      parse_page_request(context.request.query, default_per_page, max_per_page);
  const PageSlice slice = slice_page(items.size(), page);
  Json body = Json::array();
  // items is owned by this call, so its elements can be moved into the body instead of copied.
  for (std::size_t i = slice.begin; i < slice.end; ++i) body.push_back(std::move(items[i]));
  SimResponse response = json_response(200, body);
  const std::string link =
      github_link_header(context.state.urls.base, context.request, page, slice);
  // The header is set only when github_link_header returns non-empty text.
  if (!link.empty()) response.set_header("Link", link);
  return response;
}

// Passes the refusal's status code and message to github_error unchanged.
SimResponse refused(const Refusal& refusal) { return github_error(refusal.code, refusal.message); }

}  // namespace notewell::sim::github
