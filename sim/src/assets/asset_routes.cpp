#include "assets/asset_routes.hpp"
#include "core/markup_escape.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "assets/avatar_png.hpp"
#include "github/github_common.hpp"
#include "http/responses.hpp"
#include "sim_state.hpp"
#include "world/world_queries.hpp"

namespace notewell::sim::assets {
namespace {

// GitHub sends an avatar at its full size, 460 pixels a side, unless "s" (or "size") asks for
// fewer; GitLab's uploaded avatars here are 96 pixels a side.
constexpr int github_avatar_side = 460;
constexpr int gitlab_avatar_side = 96;

int github_avatar_side_asked(const QueryParams& query) {
  const std::optional<std::string> asked = query.has("s") ? query.get("s") : query.get("size");
  const std::optional<int> side = asked ? github::parse_positive(*asked) : std::nullopt;
  return side ? std::min(*side, github_avatar_side) : github_avatar_side;
}

SimResponse avatar(RequestContext& context, int side) {
  std::uint64_t id = 0;
  const std::string& text = context.params.get("id");
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || end != text.data() + text.size()) {
    return text_response(404, "Not Found\n");
  }
  SimResponse response;
  response.body = avatar_png(id, side);
  response.set_header("Content-Type", "image/png");
  response.set_header("Cache-Control", "max-age=86400");
  return response;
}

SimResponse github_avatar(RequestContext& context) {
  return avatar(context, github_avatar_side_asked(context.request.query));
}

SimResponse gitlab_avatar(RequestContext& context) { return avatar(context, gitlab_avatar_side); }

SimResponse github_page(RequestContext& context) {
  const std::string path = "/" + context.params.get("path");
  return html_page(200, "GitHub (simulated) " + path,
                   "<h1>GitHub page (simulated)</h1><p><code>" + escape_markup(path) +
                       "</code></p><p>This page stands in for github.com in the Notewell "
                       "simulator.</p>");
}

// Pages of the simulated GitLab instance: its projects (and anything under them), groups and
// users.
bool gitlab_page_exists(const SimState& state, const RouteParams& params) {
  const std::string& path = params.get("path");
  const GitlabWorld& gitlab = state.world.gitlab;
  for (const auto& project : gitlab.projects) {
    const std::string full = project_full_path(gitlab, project);
    if (path == full || path.starts_with(full + "/")) return true;
  }
  for (std::size_t g = 0; g < gitlab.groups.size(); ++g) {
    const std::string full = group_full_path(gitlab, g);
    if (path == full || path == "groups/" + full) return true;
  }
  return find_gitlab_user(gitlab, path).has_value();
}

SimResponse gitlab_page(RequestContext& context) {
  const std::string& path = context.params.get("path");
  return html_page(200, "GitLab (simulated) /" + path,
                   "<h1>GitLab page (simulated)</h1><p><code>/" + escape_markup(path) +
                       "</code></p><p>This page stands in for a GitLab instance in the Notewell "
                       "simulator.</p>");
}

SimResponse index_page(RequestContext& context) {
  const UrlLayout& urls = context.state.urls;
  return html_page(
      200, "notewell-sim",
      "<h1>notewell-sim</h1><p>A local stand-in for GitHub, GitLab and the Notewell website.</p>"
      "<ul><li>GitHub API: <code>" +
          escape_markup(urls.github_api("/")) + "</code></li><li>GitHub web: <code>" +
          escape_markup(urls.github_web("")) + "</code></li><li>GitLab: <code>" +
          escape_markup(urls.gitlab("")) +
          "</code> (API under <code>/api/v4/</code>)</li>"
          "<li>Website: <code>" +
          escape_markup(urls.site("")) + "</code></li><li>Control: <code>" +
          escape_markup(urls.base + "/_sim/") + "</code></li></ul>");
}

}  // namespace

void add_asset_routes(Router& router) {
  router.add({"GET", "/", Service::assets, AuthRule::none, index_page});
  router.add({"GET", "/avatars/u/{id}", Service::assets, AuthRule::none, github_avatar});
  router.add({"GET", "/avatars/in/{id}", Service::assets, AuthRule::none, github_avatar});
  router.add({"GET", "/uploads/-/system/user/avatar/{id}/avatar.png", Service::assets,
              AuthRule::none, gitlab_avatar});
  router.add({"GET", "/web/github/{*path}", Service::assets, AuthRule::none, github_page});
  router.add({"GET", "/{*path}", Service::assets, AuthRule::none, gitlab_page, gitlab_page_exists});
}

}  // namespace notewell::sim::assets
