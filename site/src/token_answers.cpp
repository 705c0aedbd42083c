/*
 * Turns the JSON bodies of OAuth token endpoints into tokens or error text. Each parser first
 * reduces the body to an object, which is empty when the body is malformed or not an object, so
 * later lookups simply miss. The helpers then accept only non-empty strings and integers in [0,
 * max], and any miss makes the whole answer count as nothing.
 */
#include "token_answers.hpp"

#include <nlohmann/json.hpp>

namespace notewell::site {
namespace {

using Json = nlohmann::json;

// Bounds far past any real value, so that the millisecond arithmetic cannot overflow.
constexpr std::int64_t kMaxEpochSeconds = 100'000'000'000;
// Ten years is 315,360,000 s. Added to a created_at of at most 1e11 s and multiplied by 1000, the
// result stays near 1e14, far inside int64.
constexpr std::int64_t kMaxLifetimeSeconds = 10LL * 365 * 24 * 3600;

Json parse_object(std::string_view body) {
  // With exceptions off, a parse error gives a discarded value instead of throwing, and that value
  // is not an object.
  Json json = Json::parse(body, nullptr, false);
  return json.is_object() ? json : Json::object();
}

std::optional<std::string> non_empty_string(const Json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || !found->is_string()) return std::nullopt;
  std::string value = found->get<std::string>();
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> bounded_integer(const Json& json, const char* key, std::int64_t max) {
  const auto found = json.find(key);
  if (found == json.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  if (value < 0 || value > max) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> parse_github_token_answer(std::string_view body) {
  const Json json = parse_object(body);
  if (json.contains("error")) return std::nullopt;
  return non_empty_string(json, "access_token");
}

std::optional<GitlabTokens> parse_gitlab_token_answer(std::string_view body,
                                                      std::int64_t now_seconds) {
  const Json json = parse_object(body);
  GitlabTokens tokens;
  auto access = non_empty_string(json, "access_token");
  auto refresh = non_empty_string(json, "refresh_token");
  const auto expires_in = bounded_integer(json, "expires_in", kMaxLifetimeSeconds);
  if (!access || !refresh || !expires_in) return std::nullopt;
  std::optional<std::int64_t> created_at = now_seconds;
  // A created_at that is present but negative, too large or not an integer makes the answer
  // nothing; only a missing one falls back to now_seconds.
  if (json.contains("created_at"))
    created_at = bounded_integer(json, "created_at", kMaxEpochSeconds);
  if (!created_at) return std::nullopt;
  tokens.access_token = std::move(*access);
  tokens.refresh_token = std::move(*refresh);
  tokens.expires_in = *expires_in;
  tokens.created_at = *created_at;
  return tokens;
}

std::string oauth_error_text(std::string_view body) {
  const Json json = parse_object(body);
  if (auto text = non_empty_string(json, "error_description")) return *text;
  return non_empty_string(json, "error").value_or("");
}

}  // namespace notewell::site
