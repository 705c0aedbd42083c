#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "prng.hpp"
#include "time_format.hpp"
#include "world/activity_kind.hpp"

namespace notewell::sim {

enum class TokenKind { oauth, personal };

struct TokenGrant {
  Provider provider = Provider::github;
  TokenKind kind = TokenKind::oauth;
  std::string scopes;
  std::optional<TimeMs> expires_at;
  bool revoked = false;
};

enum class TokenCheck { valid, unknown, expired, revoked };

// GitLab's token response, the fields its OAuth endpoint answers with.
struct GitlabTokenPair {
  std::string access_token;
  std::string refresh_token;
  std::int64_t expires_in = 0;  // seconds
  std::int64_t created_at = 0;  // seconds since the epoch
  std::string scope;
};

struct AuthorizationCode {
  Provider provider = Provider::github;
  std::string client_id;
  std::string redirect_uri;
  std::string code_challenge;
  std::string code_challenge_method;
  std::string scope;
  TimeMs expires_at = 0;
};

enum class CodeRedemption {
  ok,
  unknown,
  expired,
  redirect_mismatch,
  client_mismatch,
  verifier_mismatch
};

// Every credential the simulator accepts: the configured demo tokens, and those issued through
// its OAuth endpoints. Issued values come from their own seeded generator so that signing in
// does not change the world's content.
class TokenRegistry {
 public:
  explicit TokenRegistry(std::uint64_t seed);

  void add(std::string token, TokenGrant grant);
  void add_gitlab_refresh_token(std::string refresh_token, std::string access_token);
  TokenCheck check(std::string_view token, Provider provider, TimeMs now) const;
  const TokenGrant* find(std::string_view token) const;

  std::string issue_code(AuthorizationCode code);
  CodeRedemption redeem_code(std::string_view code, Provider provider, std::string_view client_id,
                             std::string_view redirect_uri, std::string_view code_verifier,
                             TimeMs now, std::string* scope);

  GitlabTokenPair issue_gitlab_tokens(TimeMs now, std::string scope);
  // As on GitLab, a refresh revokes the old refresh token and the access token issued with it.
  std::optional<GitlabTokenPair> refresh_gitlab_tokens(std::string_view refresh_token, TimeMs now);

  std::string random_token(std::size_t length);

 private:
  struct RefreshGrant {
    std::string access_token;
    std::string scope;
  };
  Prng rng_;
  std::map<std::string, TokenGrant, std::less<>> tokens_;
  std::map<std::string, RefreshGrant, std::less<>> refresh_tokens_;
  std::map<std::string, AuthorizationCode, std::less<>> codes_;
};

inline constexpr std::int64_t gitlab_token_lifetime_seconds = 7200;
inline constexpr TimeMs authorization_code_lifetime = 10 * one_minute;

// base64url(SHA-256(verifier)) without padding, as PKCE's S256 method compares.
std::string pkce_s256(std::string_view verifier);

}  // namespace notewell::sim
