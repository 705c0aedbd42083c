#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/coded_result.hpp"

namespace notewell::updater {

enum class SignatureFailure {
  bad_public_key,     // not a minisign public key (either base64 layer, length, algorithm)
  bad_signature,      // not a four-line .minisig with well-formed lines
  unknown_algorithm,  // neither "Ed" nor "ED"
  key_id_mismatch,    // signed with another key (checked before any cryptography)
  legacy_signature,   // "Ed": signs the raw file; only prehashed "ED" is accepted
  file_mismatch,      // the signature does not cover these bytes
  comment_mismatch,   // the trusted comment was altered
  wrong_file_name,    // validly signed, but for another artefact
  unreadable_file,
  crypto_unavailable,
};

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

template <class T>
using Checked = CodedResult<T, SignatureFailure>;

// The text of a minisign .pub file (comment line, key line).
Checked<PublicKey> parse_public_key_file(std::string_view text);
// The build's key setting: base64 of the whole .pub file.
Checked<PublicKey> parse_public_key_setting(std::string_view base64);

// The text of a .minisig file; CRLF line ends and a missing final newline are accepted.
Checked<Signature> parse_signature_file(std::string_view text);
// The manifest's "signature": base64 of the whole .minisig file.
Checked<Signature> parse_signature_setting(std::string_view base64);

// minisign prints key ids as the id bytes read as a little-endian number, in hex.
std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

// Checks the signature over `data` and its trusted comment. When `expected_file_name` is not
// empty, the trusted comment's "file:" field must name it. Returns the trusted comment.
Checked<std::string> verify_bytes(const PublicKey& key, const Signature& signature,
                                  std::span<const std::uint8_t> data,
                                  std::string_view expected_file_name = {});

// The same over a file, hashed in a stream so a large archive is never held in memory.
Checked<std::string> verify_file(const PublicKey& key, const Signature& signature,
                                 const std::filesystem::path& file,
                                 std::string_view expected_file_name = {});

}  // namespace notewell::updater
