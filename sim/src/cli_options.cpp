#include "cli_options.hpp"

#include <charconv>
#include <functional>
#include <vector>

#include "notewell_sim/demo_account.hpp"
#include "server.hpp"

namespace notewell::sim {
namespace {

template <typename Number>
std::optional<Number> parse_number(std::string_view text, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  if (value < low || value > high) return {};
  return value;
}

template <typename Number>
Status set_number(std::string_view text, Number low, Number high, Number& target,
                  std::string_view refusal) {
  const std::optional<Number> value = parse_number(text, low, high);
  if (!value) return Error{std::string(refusal)};
  target = *value;
  return ok_status();
}

// Tokens travel in HTTP headers: printable ASCII without spaces.
bool valid_token(std::string_view token) {
  if (token.empty() || token.size() > 512) return false;
  for (const char c : token) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

std::string usage_text() {
  return R"(Usage: notewell-sim [options]

A local stand-in for GitHub, GitLab and the Notewell website's sign-in endpoints, with
evolving activity, latency and fault injection. It listens on loopback only and prints
"notewell-sim listening on http://127.0.0.1:PORT" once it accepts connections.

Options:
  --host ADDRESS            127.0.0.1 (default) or ::1; nothing else is accepted
  --port N                  port to listen on; 0 (default) picks a free one
  --seed S                  seed of the simulated world (default 1)
  --tick-seconds N          new activity every N seconds (default 60; 0: only on POST /_sim/tick)
  --latency-ms L            added to every response (default 0)
  --faults PLAN             fault rules, e.g. "status=503:0.1,drop:5%@/api/v4,delay=800:0.2,
                            malformed:0.02,ratelimit:1"
  --github-token T          the demo user's GitHub OAuth token
  --github-pat T            the demo user's GitHub personal access token
  --gitlab-token T          the demo user's GitLab OAuth access token (never expires)
  --gitlab-refresh-token T  the refresh token that goes with it (single use)
  --gitlab-pat T            the demo user's GitLab personal access token
  --private-repo-needs-pat  only the personal access token reads the private repository
  --oauth-client-id ID      OAuth application the providers accept (default notewell-site)
  --oauth-client-secret S   its secret; without one, any secret is accepted
  --ui-url URL              where the simulated website's sign-in ends (default: its own pages)
  --public-url URL          the address absolute URLs in answers start with, when clients
                            reach the simulator through a proxy (default: its own address)
  --quiet                   no access log on stderr
  --help                    this text
  --version                 the version
)";
}

Result<CliOptions> parse_cli(std::span<const std::string_view> arguments) {
  CliOptions options;
  options.github_token = demo::kGithubToken;
  options.github_pat = demo::kGithubPat;
  options.gitlab_token = demo::kGitlabAccessToken;
  options.gitlab_refresh_token = demo::kGitlabRefreshToken;
  options.gitlab_pat = demo::kGitlabPat;

  using Setter = std::function<Status(std::string_view)>;
  const auto token_setter = [](std::string& target) -> Setter {
    return [&target](std::string_view value) -> Status {
      if (!valid_token(value)) return Error{"tokens are printable ASCII without spaces"};
      target = value;
      return ok_status();
    };
  };
  const auto url_setter = [](std::string_view flag, std::string& target) -> Setter {
    return [flag, &target](std::string_view value) -> Status {
      if (!value.starts_with("http://") && !value.starts_with("https://")) {
        return Error{std::string(flag) + " takes an http(s) URL"};
      }
      target = value;
      while (target.ends_with('/')) target.pop_back();
      return ok_status();
    };
  };
  struct Flag {
    std::string_view name;
    Setter set;  // empty: a switch without value
    bool* on = nullptr;
  };
  const std::vector<Flag> flags = {
      {"host",
       [&](std::string_view value) -> Status {
         if (!is_loopback_host(value)) {
           return Error{"refusing --host " + std::string(value) +
                        ": only 127.0.0.1 and ::1 are allowed"};
         }
         options.host = value;
         return ok_status();
       }},
      {"port",
       [&](std::string_view value) {
         return set_number(value, 0, 65535, options.port, "--port takes 0..65535");
       }},
      {"seed",
       [&](std::string_view value) {
         return set_number<std::uint64_t>(value, 0, UINT64_MAX, options.seed,
                                          "--seed takes a non-negative integer");
       }},
      {"tick-seconds",
       [&](std::string_view value) {
         return set_number(value, 0, 86400, options.tick_seconds, "--tick-seconds takes 0..86400");
       }},
      {"latency-ms",
       [&](std::string_view value) {
         return set_number(value, 0L, 60000L, options.latency_ms, "--latency-ms takes 0..60000");
       }},
      {"faults",
       [&](std::string_view value) -> Status {
         Result<FaultPlan> parsed = parse_fault_plan(value);
         if (!parsed) return Error{"--faults: " + parsed.error().message};
         options.faults = std::move(parsed).value();
         return ok_status();
       }},
      {"github-token", token_setter(options.github_token)},
      {"github-pat", token_setter(options.github_pat)},
      {"gitlab-token", token_setter(options.gitlab_token)},
      {"gitlab-refresh-token", token_setter(options.gitlab_refresh_token)},
      {"gitlab-pat", token_setter(options.gitlab_pat)},
      {"oauth-client-id", token_setter(options.oauth_client_id)},
      {"oauth-client-secret", token_setter(options.oauth_client_secret)},
      {"ui-url", url_setter("--ui-url", options.ui_url)},
      {"public-url", url_setter("--public-url", options.public_url)},
      {"private-repo-needs-pat", {}, &options.private_repo_needs_pat},
      {"quiet", {}, &options.quiet},
      {"help", {}, &options.help},
      {"version", {}, &options.version},
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (!argument.starts_with("--")) return Error{"unexpected argument: " + std::string(argument)};
    argument.remove_prefix(2);
    std::optional<std::string_view> inline_value;
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
      inline_value = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
    }
    const Flag* flag = nullptr;
    for (const auto& candidate : flags) {
      if (candidate.name == argument) flag = &candidate;
    }
    if (flag == nullptr) return Error{"unknown option: --" + std::string(argument)};
    if (!flag->set) {
      if (inline_value) return Error{"--" + std::string(argument) + " takes no value"};
      *flag->on = true;
      continue;
    }
    std::string_view value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return Error{"--" + std::string(argument) + " needs a value"};
    }
    if (Status set = flag->set(value); !set) return set.error();
  }
  return options;
}

}  // namespace notewell::sim
