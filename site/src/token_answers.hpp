#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace notewell::site {

struct GitlabTokens {
  std::string access_token;
  std::string refresh_token;
  std::int64_t expires_in = 0;  // seconds
  std::int64_t created_at = 0;  // seconds since the Unix epoch
  // The absolute expiry in milliseconds, the form the app stores.
  std::int64_t expires_at_ms() const { return (created_at + expires_in) * 1000; }
};

// The access token of GitHub's JSON token answer; nothing for an error answer (GitHub sends
// those with status 200) or a malformed one.
std::optional<std::string> parse_github_token_answer(std::string_view body);

// GitLab's token answer; nothing unless both tokens are non-empty strings and the times are
// sane. A missing created_at counts as `now_seconds`.
std::optional<GitlabTokens> parse_gitlab_token_answer(std::string_view body,
                                                      std::int64_t now_seconds);

// The short, human text of an OAuth error answer ("error_description", else "error"), or "".
std::string oauth_error_text(std::string_view body);

}  // namespace notewell::site
