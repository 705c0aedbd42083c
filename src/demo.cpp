#include "demo.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/config.hpp"
#include "demo_browser.hpp"
#include "demo_http.hpp"

namespace notewell {
namespace {

constexpr int start_timeout_ms = 20000;
constexpr std::string_view simulator_ready = "notewell-sim listening on ";
constexpr std::string_view site_ready = "notewell-site listening on ";
// The OAuth application the simulator's providers accept unless told otherwise.
constexpr std::string_view simulator_client_id = "notewell-site";

// `name` beside this program, in its folder of the build tree, else in a folder of PATH.
std::string find_program(const std::string& name, const std::string& build_folder) {
  const std::filesystem::path folder = executable_path().parent_path();
  std::vector<std::filesystem::path> candidates{folder / name, folder / ".." / build_folder / name};
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
    const auto colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (!entry.empty()) candidates.push_back(std::filesystem::path(entry) / name);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  for (const auto& candidate : candidates) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
  }
  return name;  // fails to start, with a message that names it
}

// The simulator's address layout under the base address of its ready line.
struct SimulatorUrls {
  std::string base;
  [[nodiscard]] std::string github_api() const { return base + "/"; }
  [[nodiscard]] std::string github_web() const { return base + "/web/github"; }
  [[nodiscard]] const std::string& gitlab() const { return base; }
};

// The projects the demo user watches, as the running simulator lists them ([{url, id}]).
Result<std::string> demo_projects(const SimulatorUrls& simulator) {
  auto state = demo::load_text(simulator.base + "/_sim/state");
  if (!state) return state.error();
  const auto parsed = nlohmann::json::parse(state.value(), nullptr, false);
  if (!parsed.is_object() || !parsed.contains("demo_gitlab_projects") ||
      !parsed["demo_gitlab_projects"].is_array()) {
    return Error{"the simulator did not list the demo's projects"};
  }
  return parsed["demo_gitlab_projects"].dump();
}

// Signs in with each provider on the website, as the user's browser would from the app, and
// gives the deep link the website's hand-over page would open.
Result<std::string> sign_in_through_site(const std::string& site) {
  std::vector<std::string> hand_overs;
  for (const std::string provider : {"github", "gitlab"}) {
    auto page = demo::follow_sign_in(site + "/auth/" + provider + "/login?from_app=true",
                                     site + "/deeplink?", demo::load_page);
    if (!page) return Error{provider + " sign-in through the website: " + page.error().message};
    hand_overs.push_back(std::move(page).value());
  }
  return demo::deep_link_from_pages(config::url_scheme, hand_overs);
}

}  // namespace

Status prepare_demo(ShellOptions& options, const std::filesystem::path& simulator) {
  const std::string simulator_program =
      simulator.empty() ? find_program("notewell-sim", "sim") : simulator.string();
  auto simulator_base = start_helper_until_ready({simulator_program, "--port", "0"},
                                                 simulator_ready, start_timeout_ms);
  if (!simulator_base) return simulator_base.error();
  const SimulatorUrls providers{simulator_base.value()};

  // The website, with the simulator as both OAuth providers. Its public address is where it
  // listens, whatever the app's own environment says.
  const std::string client_id(simulator_client_id);
  auto site = start_helper_until_ready({"/usr/bin/env",
                                        "-u",
                                        "PUBLIC_SITE_URL",
                                        "-u",
                                        "NOTEWELL_RELEASES_DIR",
                                        "-u",
                                        "NOTEWELL_UI_DIR",
                                        find_program("notewell-site", "site"),
                                        "--host",
                                        "127.0.0.1",
                                        "--port",
                                        "0",
                                        "--quiet",
                                        "--github-web-url",
                                        providers.github_web(),
                                        "--github-api-url",
                                        providers.github_api(),
                                        "--gitlab-url",
                                        providers.gitlab(),
                                        "--github-client-id",
                                        client_id,
                                        "--gitlab-client-id",
                                        client_id},
                                       site_ready, start_timeout_ms);
  if (!site) return site.error();

  auto projects = demo_projects(providers);
  if (!projects) return projects.error();
  auto link = sign_in_through_site(site.value());
  if (!link) return link.error();

  options.service_urls = {.public_site_url = site.value(),
                          .github_api_url = providers.github_api(),
                          .github_web_url = providers.github_web(),
                          .gitlab_default_url = providers.gitlab(),
                          .github_client_id = client_id,
                          .preset_gitlab_projects = projects.value()};
  options.links_after_load = {link.value()};
  return ok_status();
}

}  // namespace notewell
