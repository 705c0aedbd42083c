// The simulator's demo account and URL layout, for whoever starts notewell-sim and signs in
// against it (end-to-end tests and benchmarks).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace notewell::sim::demo {

// The line printed to stdout once the server accepts connections, followed by the base URL.
inline constexpr std::string_view kReadyLinePrefix = "notewell-sim listening on ";

inline constexpr std::string_view kGithubLogin = "demo-dev";
inline constexpr std::string_view kGithubName = "Dana Developer";
// OAuth token of the demo user (--github-token).
inline constexpr std::string_view kGithubToken = "gho_SimDemo00000000000000000000000000000";
// Fine-grained personal access token of the demo user (--github-pat); only this one reads the
// private repository when the simulator runs with --private-repo-needs-pat.
inline constexpr std::string_view kGithubPat =
    "github_pat_SimDemo000000000000000_00000000000000000000000000000000000000000000000000000000000";

inline constexpr std::string_view kGitlabUsername = "demo-dev";
inline constexpr std::string_view kGitlabName = "Dana Developer";
// OAuth access token of the demo user (--gitlab-token); it never expires.
inline constexpr std::string_view kGitlabAccessToken =
    "5d1b0c7e0f3a4e2b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c0d9e8f7a6b";
// Refresh token that goes with it (--gitlab-refresh-token); single use, as on GitLab.
inline constexpr std::string_view kGitlabRefreshToken =
    "a6b7c8d9e0f1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d7e8f9a0b1c2d3e4f5a6b7";
// Personal access token of the demo user (--gitlab-pat).
inline constexpr std::string_view kGitlabPat = "glpat-SimDemo0000000000000";

// The watched GitLab projects of the demo, as the app's project list stores them
// ({url: gitlab_url(base) + "/" + path, id}).
struct GitlabProjectRef {
  std::string_view path;
  std::int64_t id;
};
inline constexpr std::array<GitlabProjectRef, 3> kGitlabProjects{{
    {"platform/backend/api-gateway", 4021},
    {"platform/web-console", 4022},
    {"design/brand-site", 4023},
}};

// URL layout under the base URL printed on the ready line (no trailing slash).
inline std::string github_api_url(std::string_view base) { return std::string(base) + "/"; }
inline std::string github_web_url(std::string_view base) {
  return std::string(base) + "/web/github";
}
// GitLab sits at the root: the app derives project paths from the whole URL path.
inline std::string gitlab_url(std::string_view base) { return std::string(base); }
inline std::string public_site_url(std::string_view base) { return std::string(base) + "/site"; }

}  // namespace notewell::sim::demo
