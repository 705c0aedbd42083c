#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/faults.hpp"
#include "core/result.hpp"

namespace notewell::sim {

struct CliOptions {
  std::string host = "127.0.0.1";
  int port = 0;
  std::uint64_t seed = 1;
  long latency_ms = 0;
  FaultPlan faults;
  int tick_seconds = 60;
  std::string github_token;
  std::string github_pat;
  std::string gitlab_token;
  std::string gitlab_refresh_token;
  std::string gitlab_pat;
  bool private_repo_needs_pat = false;
  std::string oauth_client_id = "notewell-site";
  std::string oauth_client_secret;
  std::string ui_url;
  std::string public_url;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// Flags as "--name value" or "--name=value"; the demo tokens are the defaults.
Result<CliOptions> parse_cli(std::span<const std::string_view> arguments);
std::string usage_text();

}  // namespace notewell::sim
