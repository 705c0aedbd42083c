#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace notewell::sim {

// Where each simulated service lives under the simulator's base URL. Every absolute URL in a
// response is built here, so responses always point back at this simulator.
struct UrlLayout {
  std::string base;  // "http://127.0.0.1:PORT", no trailing slash

  // GitHub's REST and GraphQL API sit at the root.
  std::string github_api(std::string_view path) const { return base + std::string(path); }
  std::string github_web(std::string_view path) const {
    return base + "/web/github" + std::string(path);
  }
  std::string github_avatar(std::int64_t id) const {
    return base + "/avatars/u/" + std::to_string(id) + "?v=4";
  }
  // GitHub Apps (and so their bot accounts) have avatars by app id.
  std::string github_app_avatar(std::int64_t app_id) const {
    return base + "/avatars/in/" + std::to_string(app_id) + "?v=4";
  }
  // GitLab sits at the root too: its API under "/api/v4", web pages under the project paths.
  std::string gitlab(std::string_view path) const { return base + std::string(path); }
  std::string gitlab_avatar(std::int64_t id) const {
    return base + "/uploads/-/system/user/avatar/" + std::to_string(id) + "/avatar.png";
  }
  std::string site(std::string_view path) const { return base + "/site" + std::string(path); }
};

}  // namespace notewell::sim
