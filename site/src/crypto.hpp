#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace notewell::site {

// Unpadded base64url (RFC 4648 §5), the alphabet of PKCE values and of our cookie signatures.
std::string base64url(std::string_view bytes);

// Standard padded base64 (RFC 4648 §4).
std::string base64(std::string_view bytes);

// `count` bytes from the operating system's generator; throws if it has none to give.
std::string random_bytes(std::size_t count);

// A fresh random token of `bytes` random bytes, base64url-encoded.
std::string random_token(std::size_t bytes = 32);

std::string sha256(std::string_view data);
std::string hmac_sha256(std::string_view key, std::string_view data);

// Equality whose running time depends only on the lengths, so a forged signature cannot be
// found byte by byte.
bool constant_time_equal(std::string_view a, std::string_view b);

// The S256 code challenge for a PKCE verifier.
std::string pkce_s256_challenge(std::string_view verifier);

}  // namespace notewell::site
