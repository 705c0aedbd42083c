/*
 * Keeps three credential maps keyed by value: access-token grants, refresh tokens naming the
 * access token issued with them, and one-time authorization codes. redeem_code consumes a code
 * from issue_code and hands back its scope. issue_gitlab_tokens registers a new pair. Refreshing
 * swaps a refresh token for a new pair and revokes the old access token, which check then reports
 * as revoked. Every issued value comes from the registry's own generator, so values follow only
 * from the seed and the order of issue calls.
 */
#include "oauth/token_registry.hpp"

#include <openssl/sha.h>

#include "world/phrases.hpp"

namespace notewell::sim {

// Mixing a fixed constant into the seed keeps this sequence apart from a generator seeded with the
// plain value.
TokenRegistry::TokenRegistry(std::uint64_t seed) : rng_(seed ^ 0x746f6b656e73ULL) {}

void TokenRegistry::add(std::string token, TokenGrant grant) {
  tokens_.insert_or_assign(std::move(token), std::move(grant));
}

// The access token is stored by value only; the grant carries the default scope, which a later
// refresh passes on.
void TokenRegistry::add_gitlab_refresh_token(std::string refresh_token, std::string access_token) {
  refresh_tokens_.insert_or_assign(std::move(refresh_token),
                                   RefreshGrant{std::move(access_token), "read_api read_user"});
}

const TokenGrant* TokenRegistry::find(std::string_view token) const {
  const auto found = tokens_.find(token);
  return found == tokens_.end() ? nullptr : &found->second;
}

TokenCheck TokenRegistry::check(std::string_view token, Provider provider, TimeMs now) const {
  const TokenGrant* grant = find(token);
  // A token of the other provider is reported as unknown, the same answer as a value never
  // registered.
  if (grant == nullptr || grant->provider != provider) return TokenCheck::unknown;
  if (grant->revoked) return TokenCheck::revoked;
  // A grant without expiry never expires; at exactly expires_at the token already counts as
  // expired.
  if (grant->expires_at && now >= *grant->expires_at) return TokenCheck::expired;
  return TokenCheck::valid;
}

std::string TokenRegistry::random_token(std::size_t length) {
  static constexpr char token_characters[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string token;
  token.reserve(length);
  for (std::size_t i = 0; i < length; ++i) token.push_back(token_characters[rng_.below(62)]);
  return token;
}

std::string TokenRegistry::issue_code(AuthorizationCode code) {
  // Expired codes pile up only as fast as sign-ins happen; drop them as new ones come.
  std::erase_if(codes_, [&](const auto& entry) {
    // The cutoff is the new code's issue time when it expires one lifetime later: a code expiring
    // at 20:10 gives 20:00, dropping every code that expired at or before then.
    return entry.second.expires_at <= code.expires_at - authorization_code_lifetime;
  });
  std::string value = phrases::hex_string(rng_, 20);
  codes_.insert_or_assign(value, std::move(code));
  return value;
}

CodeRedemption TokenRegistry::redeem_code(std::string_view code, Provider provider,
                                          std::string_view client_id, std::string_view redirect_uri,
                                          std::string_view code_verifier, TimeMs now,
                                          std::string* scope) {
  const auto found = codes_.find(code);
  if (found == codes_.end() || found->second.provider != provider) return CodeRedemption::unknown;
  // A code is good for one exchange, whatever its outcome.
  const AuthorizationCode grant = found->second;
  // Erasing before any check means a failed redemption also burns the code, so a retry with
  // corrected parameters gets unknown.
  codes_.erase(found);
  if (now >= grant.expires_at) return CodeRedemption::expired;
  if (grant.client_id != client_id) return CodeRedemption::client_mismatch;
  // An empty redirect_uri skips the comparison; any other value must match the stored one exactly.
  if (!redirect_uri.empty() && grant.redirect_uri != redirect_uri) {
    return CodeRedemption::redirect_mismatch;
  }
  if (!grant.code_challenge.empty()) {
    // Any method other than S256 compares the verifier itself, and an empty verifier never passes.
    const std::string computed = grant.code_challenge_method == "S256" ? pkce_s256(code_verifier)
                                                                       : std::string(code_verifier);
    if (code_verifier.empty() || computed != grant.code_challenge) {
      return CodeRedemption::verifier_mismatch;
    }
  }
  if (scope != nullptr) *scope = grant.scope;
  return CodeRedemption::ok;
}

GitlabTokenPair TokenRegistry::issue_gitlab_tokens(TimeMs now, std::string scope) {
  GitlabTokenPair pair;
  pair.access_token = phrases::hex_string(rng_, 64);
  pair.refresh_token = phrases::hex_string(rng_, 64);
  pair.expires_in = gitlab_token_lifetime_seconds;
  pair.created_at = now / one_second;
  pair.scope = scope.empty() ? "read_api read_user" : std::move(scope);
  // Expiry counts from the truncated seconds: issued at 12,345 ms, created_at is 12 and the token
  // expires at 7,212,000 ms.
  add(pair.access_token,
      TokenGrant{Provider::gitlab, TokenKind::oauth, pair.scope,
                 pair.created_at * one_second + pair.expires_in * one_second, false});
  refresh_tokens_.insert_or_assign(pair.refresh_token, RefreshGrant{pair.access_token, pair.scope});
  return pair;
}

std::optional<GitlabTokenPair> TokenRegistry::refresh_gitlab_tokens(std::string_view refresh_token,
                                                                    TimeMs now) {
  const auto found = refresh_tokens_.find(refresh_token);
  if (found == refresh_tokens_.end()) return std::nullopt;
  const RefreshGrant grant = found->second;
  refresh_tokens_.erase(found);
  // Revoked rather than erased, so a client still holding it gets the revoked answer from check.
  if (const auto access = tokens_.find(grant.access_token); access != tokens_.end()) {
    access->second.revoked = true;
  }
  return issue_gitlab_tokens(now, grant.scope);
}

std::string pkce_s256(std::string_view verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  static constexpr char base64url_alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  // Ten groups of three bytes turn 30 of the 32 digest bytes into 40 characters; the tail adds 3,
  // giving 43.
  for (; i + 3 <= sizeof digest; i += 3) {
    const unsigned value = (digest[i] << 16) | (digest[i + 1] << 8) | digest[i + 2];
    out.push_back(base64url_alphabet[(value >> 18) & 63]);
    out.push_back(base64url_alphabet[(value >> 12) & 63]);
    out.push_back(base64url_alphabet[(value >> 6) & 63]);
    out.push_back(base64url_alphabet[value & 63]);
  }
  // 32 bytes leave two over: three characters, no padding.
  const unsigned value = (digest[i] << 16) | (digest[i + 1] << 8);
  out.push_back(base64url_alphabet[(value >> 18) & 63]);
  out.push_back(base64url_alphabet[(value >> 12) & 63]);
  out.push_back(base64url_alphabet[(value >> 6) & 63]);
  return out;
}

}  // namespace notewell::sim
