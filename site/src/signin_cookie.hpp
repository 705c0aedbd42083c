#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "provider.hpp"

namespace notewell::site {

using TimeMs = std::int64_t;

inline constexpr TimeMs kSignInLifetimeMs = 10 * 60 * 1000;

// What a sign-in remembers between the login redirect and the provider's callback. It lives
// only in the browser, signed, so that any instance of the site can finish the flow.
struct SignInState {
  Provider provider = Provider::kGithub;
  std::string state;
  std::string code_verifier;
  bool from_app = false;
  TimeMs expires_at = 0;
};

// A new sign-in with fresh random state and PKCE verifier, valid for kSignInLifetimeMs.
SignInState start_sign_in(Provider provider, bool from_app, TimeMs now);

// "payload.signature", the signature an HMAC-SHA256 of the payload under `key`.
std::string seal_sign_in(const SignInState& sign_in, std::string_view key);

// The sign-in sealed in `value` if the signature holds under `key`, it is for `provider` and
// it has not expired at `now`; nothing otherwise.
std::optional<SignInState> open_sign_in(std::string_view value, std::string_view key,
                                        Provider provider, TimeMs now);

// The cookie's name for one provider, so that two sign-ins in two tabs do not clobber each other.
std::string sign_in_cookie_name(Provider provider);

// Set-Cookie values that store and that clear the sign-in cookie. `secure` when the site is
// served over https.
std::string sign_in_set_cookie(Provider provider, std::string_view sealed, bool secure);
std::string sign_in_clear_cookie(Provider provider, bool secure);

// The value of cookie `name` in a Cookie request header.
std::optional<std::string> cookie_value(std::string_view cookie_header, std::string_view name);

}  // namespace notewell::site
