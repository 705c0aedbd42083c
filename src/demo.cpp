#include "demo.hpp"

#include <nlohmann/json.hpp>
#include <notewell_sim/demo_account.hpp>

namespace notewell {
namespace {

// A GitLab token expiry far in the future (milliseconds since the epoch): the demo's token
// never needs a refresh.
constexpr std::string_view far_future_ms = "4102444800000";

std::filesystem::path find_simulator() {
  const std::filesystem::path folder = executable_path().parent_path();
  for (const auto& candidate : {folder / "notewell-sim", folder / ".." / "sim" / "notewell-sim"}) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate;
  }
  return "notewell-sim";  // from PATH
}

// Watches the simulator's demo projects unless the profile already watches some: the project
// editor accepts only addresses without a port, so the demo writes the list itself.
std::string watch_demo_projects(const std::string& gitlab_url) {
  nlohmann::json projects = nlohmann::json::array();
  for (const auto& project : sim::demo::kGitlabProjects) {
    projects.push_back({{"url", gitlab_url + "/" + std::string(project.path)}, {"id", project.id}});
  }
  return "(() => {\n"
         "  if (location.origin !== 'notewell-ui://app') return;\n"
         "  let settings = null;\n"
         "  try { settings = JSON.parse(localStorage.getItem('settings')); } catch { }\n"
         "  if (settings === null || typeof settings !== 'object') settings = {};\n"
         "  if (Array.isArray(settings.gitlabRepos) && settings.gitlabRepos.length > 0) return;\n"
         "  settings.gitlabRepos = " +
         projects.dump() +
         ";\n"
         "  localStorage.setItem('settings', JSON.stringify(settings));\n"
         "})();";
}

}  // namespace

Status prepare_demo(ShellOptions& options, const std::filesystem::path& simulator) {
  namespace demo = sim::demo;
  const std::string program = simulator.empty() ? find_simulator().string() : simulator.string();
  auto base = start_companion({program, "--port", "0"}, demo::kReadyLinePrefix, 20000);
  if (!base) return base.error();
  const std::string& url = base.value();
  options.service_urls = {demo::public_site_url(url), demo::github_api_url(url),
                          demo::github_web_url(url), demo::gitlab_url(url)};
  options.links_after_load = {"notewell://github_access_token=" + std::string(demo::kGithubToken) +
                              "&gitlab_access_token=" + std::string(demo::kGitlabAccessToken) +
                              "&gitlab_refresh_token=" + std::string(demo::kGitlabRefreshToken) +
                              "&gitlab_expires_in=" + std::string(far_future_ms)};
  options.first_window_setup_script = watch_demo_projects(demo::gitlab_url(url));
  return ok_status();
}

}  // namespace notewell
