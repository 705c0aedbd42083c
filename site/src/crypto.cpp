/*
 * Thin wrappers over OpenSSL for the sign-in code: base64 and base64url encodings, random bytes
 * and tokens, SHA-256, HMAC-SHA256, a constant-time comparison and the PKCE S256 challenge. The
 * base64url encoder is written out by hand; the rest call OpenSSL and turn its failures into
 * std::runtime_error.
 */
#include "crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace notewell::site {

std::string base64url(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // Room for ceil(4n/3) characters: 5 bytes give (20 + 2) / 3 = 7.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  const auto at = [&bytes](std::size_t index) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[index]));
  };
  // Each 3 bytes form a 24-bit word, read as four 6-bit indices into the alphabet.
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned word = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += kAlphabet[(word >> 18) & 63];
    out += kAlphabet[(word >> 12) & 63];
    out += kAlphabet[(word >> 6) & 63];
    out += kAlphabet[word & 63];
  }
  // One leftover byte yields two characters and two yield three; no '=' padding is added.
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    const unsigned word = at(i) << 16;
    out += kAlphabet[(word >> 18) & 63];
    out += kAlphabet[(word >> 12) & 63];
  } else if (rest == 2) {
    const unsigned word = (at(i) << 16) | (at(i + 1) << 8);
    out += kAlphabet[(word >> 18) & 63];
    out += kAlphabet[(word >> 12) & 63];
    out += kAlphabet[(word >> 6) & 63];
  }
  return out;
}

std::string base64(std::string_view bytes) {
  // Four characters per started group of 3 bytes: 5 bytes give 8; the string is then cut to the
  // count EVP_EncodeBlock reports.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string random_bytes(std::size_t count) {
  std::string out(count, '\0');
  // A count of zero skips the generator and returns an empty string.
  if (count > 0 &&
      RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("the random generator failed");
  }
  return out;
}

// With the default 32 bytes the token is (128 + 2) / 3 = 43 characters long.
std::string random_token(std::size_t bytes) { return base64url(random_bytes(bytes)); }

std::string sha256(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string hmac_sha256(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
           &length) == nullptr) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Unequal lengths return false at once, so only the byte contents are compared in constant time.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// SHA-256 of the verifier, a 32-byte digest, encoded as 43 base64url characters.
std::string pkce_s256_challenge(std::string_view verifier) { return base64url(sha256(verifier)); }

}  // namespace notewell::site
