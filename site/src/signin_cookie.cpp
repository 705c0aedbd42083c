/*
 * Keeps the state of an OAuth sign-in in a signed browser cookie, so the site needs no server-side
 * storage for it. start_sign_in creates the state, seal_sign_in turns it into "fields.signature",
 * and the Set-Cookie helpers store or clear it. On the callback, cookie_value extracts the cookie
 * and open_sign_in checks the signature before it reads any field.
 */
#include "signin_cookie.hpp"

#include <charconv>
#include <vector>

#include "crypto.hpp"

namespace notewell::site {
namespace {

constexpr std::string_view kVersion = "v1";
constexpr char kSeparator = '|';

// Empty fields are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool is_base64url(std::string_view text) {
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  // An empty field fails even though it contains no bad character.
  return !text.empty();
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string cookie_attributes(bool secure) {
  // The cookie is sent only to paths under /auth/, and scripts cannot read it. Lax still sends it
  // on the top-level navigation back from the provider.
  return std::string("; Path=/auth/; HttpOnly; SameSite=Lax") + (secure ? "; Secure" : "");
}

}  // namespace

SignInState start_sign_in(Provider provider, bool from_app, TimeMs now) {
  SignInState sign_in;
  sign_in.provider = provider;
  sign_in.state = random_token(32);
  // 32 random bytes give a 43-character verifier, the shortest PKCE allows.
  sign_in.code_verifier = random_token(32);
  sign_in.from_app = from_app;
  // An absolute time in milliseconds, checked in open_sign_in.
  sign_in.expires_at = now + kSignInLifetimeMs;
  return sign_in;
}

std::string seal_sign_in(const SignInState& sign_in, std::string_view key) {
  std::string payload(kVersion);
  payload += kSeparator;
  payload += provider_slug(sign_in.provider);
  payload += kSeparator;
  payload += sign_in.state;
  payload += kSeparator;
  payload += sign_in.code_verifier;
  payload += kSeparator;
  payload += sign_in.from_app ? '1' : '0';
  payload += kSeparator;
  payload += std::to_string(sign_in.expires_at);
  // The result looks like "v1|github|<state>|<verifier>|1|<expiry>.<base64url HMAC>".
  return payload + "." + base64url(hmac_sha256(key, payload));
}

std::optional<SignInState> open_sign_in(std::string_view value, std::string_view key,
                                        Provider provider, TimeMs now) {
  // The last dot separates the payload from its signature.
  const std::size_t dot = value.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view payload = value.substr(0, dot);
  // The HMAC is checked in constant time before any field is parsed.
  if (!constant_time_equal(value.substr(dot + 1), base64url(hmac_sha256(key, payload)))) {
    return std::nullopt;
  }
  const std::vector<std::string_view> fields = split(payload, kSeparator);
  // Exactly six fields with version "v1"; any other layout is refused.
  if (fields.size() != 6 || fields[0] != kVersion) return std::nullopt;
  // A cookie sealed for one provider is refused on the other provider's callback.
  if (provider_from_slug(fields[1]) != provider) return std::nullopt;
  if (!is_base64url(fields[2]) || !is_base64url(fields[3])) return std::nullopt;
  if (fields[4] != "0" && fields[4] != "1") return std::nullopt;
  TimeMs expires_at = 0;
  const std::string_view expiry = fields[5];
  const auto [end, error] =
      std::from_chars(expiry.data(), expiry.data() + expiry.size(), expires_at);
  // The whole field must be digits; "123x" or an empty expiry is refused.
  if (error != std::errc{} || end != expiry.data() + expiry.size()) return std::nullopt;
  // The sign-in stops being valid at exactly expires_at.
  if (now >= expires_at) return std::nullopt;
  return SignInState{provider, std::string(fields[2]), std::string(fields[3]), fields[4] == "1",
                     expires_at};
}

std::string sign_in_cookie_name(Provider provider) {
  return "notewell_signin_" + std::string(provider_slug(provider));
}

std::string sign_in_set_cookie(Provider provider, std::string_view sealed, bool secure) {
  // Max-Age is 600 seconds, from 10 * 60 * 1000 / 1000.
  return sign_in_cookie_name(provider) + "=" + std::string(sealed) +
         "; Max-Age=" + std::to_string(kSignInLifetimeMs / 1000) + cookie_attributes(secure);
}

std::string sign_in_clear_cookie(Provider provider, bool secure) {
  // The attributes match those used to set the cookie, so the browser removes that same cookie.
  return sign_in_cookie_name(provider) + "=; Max-Age=0" + cookie_attributes(secure);
}

std::optional<std::string> cookie_value(std::string_view cookie_header, std::string_view name) {
  // The first pair with a matching name wins. Only the first '=' splits, so "a=x=y" gives "x=y". A
  // header with no match gives nothing.
  for (const std::string_view pair : split(cookie_header, ';')) {
    const std::string_view item = trim(pair);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos || trim(item.substr(0, equals)) != name) continue;
    return std::string(trim(item.substr(equals + 1)));
  }
  return std::nullopt;
}

}  // namespace notewell::site
