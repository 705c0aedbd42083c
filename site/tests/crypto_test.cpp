/*
 * Checks the crypto helpers against fixed test vectors and simple properties: unpadded base64url
 * in the URL alphabet, HMAC-SHA256, the PKCE S256 challenge, random token length and uniqueness,
 * and whole-value comparison. Each test calls one helper with fixed inputs, so the tests share no
 * state.
 */
#include "crypto.hpp"

#include <gtest/gtest.h>

namespace notewell::site {
namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so byte 0x5b gives "5b". The
// cast to unsigned char keeps bytes at or above 0x80 from shifting as negative values.
std::string hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

TEST(Base64url, EncodesRfc4648VectorsWithoutPaddingInTheUrlAlphabet) {
  // The last case uses both URL-alphabet digits: 0xfb 0xff splits into the 6-bit groups 62, 63 and
  // a zero-filled 60, written "-", "_" and "8", with no "=" padding.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(base64url(input), expected) << input;
}

TEST(Crypto, HmacSha256MatchesRfc4231) {
  EXPECT_EQ(hex(hmac_sha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(Crypto, PkceS256MatchesRfc7636Example) {
  EXPECT_EQ(pkce_s256_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Crypto, RandomTokensAreLongAndDistinct) {
  const std::string a = random_token(32);
  // 32 bytes are 256 bits, and unpadded base64url needs ceil(256 / 6) = 43 characters for them.
  EXPECT_EQ(a.size(), 43u);
  EXPECT_NE(a, random_token(32));
}

TEST(Crypto, ConstantTimeEqualComparesWholeValues) {
  EXPECT_TRUE(constant_time_equal("abc", "abc"));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_FALSE(constant_time_equal("abc", "ab"));
  EXPECT_FALSE(constant_time_equal("", "a"));
  EXPECT_TRUE(constant_time_equal("", ""));
}

}  // namespace
}  // namespace notewell::site
