/*
 * Checks the sealed sign-in cookie. open_sign_in must return the sealed state only for the same
 * key and provider and only before expiry. It must refuse any edited value. Also checks the
 * Set-Cookie texts and reading a value back from a Cookie header.
 */
#include "signin_cookie.hpp"

#include <gtest/gtest.h>

namespace notewell::site {
namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
constexpr TimeMs kNow = 1'714'550'400'000;

TEST(SignInCookie, OpensWhatItSealedUntilTenMinutesHavePassed) {
  const SignInState started = start_sign_in(Provider::kGitlab, true, kNow);
  const std::string sealed = seal_sign_in(started, kKey);
  // The cookie still opens one millisecond before expiry; at exactly start + kSignInLifetimeMs it
  // is refused, so the expiry time itself is excluded.
  const auto opened = open_sign_in(sealed, kKey, Provider::kGitlab, kNow + kSignInLifetimeMs - 1);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->state, started.state);
  EXPECT_EQ(opened->code_verifier, started.code_verifier);
  EXPECT_TRUE(opened->from_app);
  EXPECT_EQ(opened->expires_at, kNow + kSignInLifetimeMs);
  EXPECT_FALSE(open_sign_in(sealed, kKey, Provider::kGitlab, kNow + kSignInLifetimeMs));
}

TEST(SignInCookie, RefusesForgedTamperedOrMisdirectedValues) {
  const SignInState started = start_sign_in(Provider::kGithub, false, kNow);
  const std::string sealed = seal_sign_in(started, kKey);
  std::string from_app_flipped = sealed;
  // Each edit changes one sealed field and leaves the layout intact: the "|0|" field, or the
  // character just after the last '|'. Only the signature check can catch them.
  from_app_flipped.replace(from_app_flipped.find("|0|"), 3, "|1|");
  std::string longer_life = sealed;
  longer_life.replace(longer_life.rfind('|') + 1, 1, "9");
  // Also refused: an empty value, a value without a signature, a value cut back to its last '.',
  // one with an extra character, and one sealed with another key.
  const std::string cases[] = {
      "",
      "no-signature",
      sealed.substr(0, sealed.rfind('.') + 1),
      from_app_flipped,
      longer_life,
      sealed + "A",
      seal_sign_in(started, "another key of thirty-two characters!"),
  };
  for (const std::string& value : cases) {
    EXPECT_FALSE(open_sign_in(value, kKey, Provider::kGithub, kNow)) << value;
  }
  // A value sealed for GitHub must not open as a GitLab sign-in.
  EXPECT_FALSE(open_sign_in(sealed, kKey, Provider::kGitlab, kNow)) << "other provider";
  EXPECT_TRUE(open_sign_in(sealed, kKey, Provider::kGithub, kNow));
}

TEST(SignInCookie, StartsWithFreshStateAndVerifierEachTime) {
  const SignInState a = start_sign_in(Provider::kGithub, false, kNow);
  const SignInState b = start_sign_in(Provider::kGithub, false, kNow);
  EXPECT_NE(a.state, b.state);
  EXPECT_NE(a.code_verifier, b.code_verifier);
  EXPECT_GE(a.code_verifier.size(), 43u);
  EXPECT_NE(a.state, a.code_verifier);
}

TEST(SignInCookie, CookieIsHttpOnlyLaxScopedToAuthAndSecureOnlyUnderHttps) {
  const std::string plain = sign_in_set_cookie(Provider::kGithub, "v", false);
  // Max-Age=600 is the ten-minute lifetime. Secure is added only for an HTTPS site, and clearing
  // sends an empty value with Max-Age=0.
  EXPECT_EQ(plain, "notewell_signin_github=v; Max-Age=600; Path=/auth/; HttpOnly; SameSite=Lax");
  EXPECT_EQ(sign_in_set_cookie(Provider::kGitlab, "v", true),
            "notewell_signin_gitlab=v; Max-Age=600; Path=/auth/; HttpOnly; SameSite=Lax; Secure");
  EXPECT_EQ(sign_in_clear_cookie(Provider::kGithub, false),
            "notewell_signin_github=; Max-Age=0; Path=/auth/; HttpOnly; SameSite=Lax");
}

TEST(SignInCookie, FindsItsValueInACookieHeader) {
  // Spaces around the value are trimmed. A longer name that only starts with the wanted one does
  // not match, and an empty header gives nullopt.
  EXPECT_EQ(cookie_value("a=1; notewell_signin_github=x.y ;b=2", "notewell_signin_github"), "x.y");
  EXPECT_EQ(cookie_value("notewell_signin_githubx=1", "notewell_signin_github"), std::nullopt);
  EXPECT_EQ(cookie_value("", "notewell_signin_github"), std::nullopt);
}

}  // namespace
}  // namespace notewell::site
