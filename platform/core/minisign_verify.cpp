/*
 * Parses minisign public keys and signatures, either from their file text or from base64 of that
 * whole text, and checks a signature over bytes in memory or over a file streamed from disk.
 * Parsing splits the text into lines, checks the comment prefixes and decodes each base64 line to
 * an exact length whose first two bytes name the algorithm and next eight the key id. Verification
 * first refuses what needs no cryptography (another key id, a legacy signature), then hashes the
 * data with BLAKE2b to 64 bytes, checks the Ed25519 signature over that digest, then the global
 * signature over signature plus trusted comment, and last the optional file name.
 */
#include "core/minisign_verify.hpp"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace notewell::updater {
namespace {

using Failure = CodedError<SignatureFailure>;
using Digest = std::array<std::uint8_t, crypto_generichash_BYTES_MAX>;

constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";
// Longest accepted trusted comment line, counted with its prefix; the untrusted line has its own
// cap of 1024.
constexpr std::size_t max_comment_line = 8192;
// Decoded key line: 2 algorithm bytes, 8 key-id bytes, then the 32-byte key.
constexpr std::size_t key_bytes = 42;
// Decoded signature line: 2 algorithm bytes, 8 key-id bytes, then the 64-byte signature.
constexpr std::size_t signature_bytes = 74;

// minisign drops one "\n" and then one "\r" from each line; a "\r" anywhere else is an error.
std::optional<std::vector<std::string_view>> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final newline ends the last line without adding an empty one, so "a\nb\n" and "a\nb" both
  // give two lines, while a blank line in the middle is kept as an empty entry.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only one "\r" is dropped, so "x\r\r" keeps one and is refused by the next check.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) return std::nullopt;
    lines.push_back(line);
  }
  return lines;
}

template <std::size_t N>
bool decode_exact(std::string_view base64, std::array<std::uint8_t, N>& out) {
  std::size_t length = 0;
  const char* end = nullptr;
  return sodium_base642bin(out.data(), out.size(), base64.data(), base64.size(), nullptr, &length,
                           &end, sodium_base64_VARIANT_ORIGINAL) == 0 &&
         end == base64.data() + base64.size() && length == N;
}

// Trims ASCII whitespace at both ends only; the buffer of size/4*3+3 bytes holds any decode of
// that many characters, e.g. 152 characters allow 117 bytes, and is then cut to the decoded
// length.
std::optional<std::string> decode_outer(std::string_view base64) {
  const auto is_space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!base64.empty() && is_space(base64.front())) base64.remove_prefix(1);
  while (!base64.empty() && is_space(base64.back())) base64.remove_suffix(1);
  if (base64.empty()) return std::nullopt;
  std::string text(base64.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), base64.data(),
                        base64.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != base64.data() + base64.size()) {
    return std::nullopt;
  }
  text.resize(length);
  return text;
}

// Refuses C0 control bytes other than tab, and DEL; bytes from 0x80 up pass, so UTF-8 text is
// accepted.
bool is_printable(std::string_view comment) {
  return std::none_of(comment.begin(), comment.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7f;
  });
}

// Splits on tabs and looks for a field that is exactly "file:" plus the name; in
// "timestamp:1\tfile:a.tar.gz" the name a.tar.gz matches but a.tar does not.
bool names_file(std::string_view comment, std::string_view file_name) {
  while (!comment.empty()) {
    const auto tab = comment.find('\t');
    const auto field = comment.substr(0, tab);
    if (field.starts_with("file:") && field.substr(5) == file_name) return true;
    comment.remove_prefix(tab == std::string_view::npos ? comment.size() : tab + 1);
  }
  return false;
}

// Everything that can be refused without reading the file or doing any cryptography.
std::optional<Failure> precheck(const PublicKey& key, const Signature& signature) {
  // Comparing ids first means a signature from another key is reported with both ids and no
  // hashing is spent on it.
  if (signature.key_id != key.key_id) {
    return Failure{SignatureFailure::key_id_mismatch,
                   "signed with key " + key_id_text(signature.key_id) + ", expected key " +
                       key_id_text(key.key_id)};
  }
  if (!signature.prehashed) {
    return Failure{SignatureFailure::legacy_signature,
                   "legacy (non-prehashed) signature; only prehashed signatures are accepted"};
  }
  // sodium_init reports success as 0 or 1 and failure as -1, so only a negative result is refused;
  // it must run before the hashing that follows precheck.
  if (sodium_init() < 0) {
    return Failure{SignatureFailure::crypto_unavailable, "libsodium could not be initialised"};
  }
  return std::nullopt;
}

Checked<std::string> verify_digest(const PublicKey& key, const Signature& signature,
                                   const Digest& digest, std::string_view expected_file_name) {
  // The file signature covers the 64-byte digest, not the data itself, which is what prehashed
  // means here.
  if (crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                  key.key.data()) != 0) {
    return Failure{SignatureFailure::file_mismatch, "the signature does not match the file"};
  }
  // The global signature covers the 64 signature bytes followed by the comment without its prefix,
  // so editing the comment fails here even though the file signature held.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return Failure{SignatureFailure::comment_mismatch, "the trusted comment was altered"};
  }
  // The name is matched only after the comment is known to be signed, so an altered comment can
  // never satisfy it.
  if (!expected_file_name.empty() && !names_file(signature.trusted_comment, expected_file_name)) {
    return Failure{SignatureFailure::wrong_file_name,
                   "the signature is for another file: " + signature.trusted_comment};
  }
  return signature.trusted_comment;
}

}  // namespace

std::string key_id_text(const std::array<std::uint8_t, 8>& key_id) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  // Bytes are read from last to first, printing the id as a little-endian number: bytes 01 02 03
  // 04 05 06 07 08 print as 0807060504030201.
  for (auto byte = key_id.rbegin(); byte != key_id.rend(); ++byte) {
    text.push_back(digits[*byte >> 4]);
    text.push_back(digits[*byte & 0xF]);
  }
  return text;
}

Checked<PublicKey> parse_public_key_file(std::string_view text) {
  const Failure bad{SignatureFailure::bad_public_key, "not a minisign public key"};
  const auto lines = split_lines(text);
  // Exactly two lines after splitting; a final newline does not make a third.
  if (!lines || lines->size() != 2 || !(*lines)[0].starts_with(untrusted_prefix)) return bad;
  std::array<std::uint8_t, key_bytes> raw{};
  // Keys are accepted only with the "Ed" algorithm bytes.
  if (!decode_exact((*lines)[1], raw) || raw[0] != 'E' || raw[1] != 'd') return bad;
  PublicKey key;
  std::copy_n(raw.begin() + 2, key.key_id.size(), key.key_id.begin());
  std::copy_n(raw.begin() + 10, key.key.size(), key.key.begin());
  return key;
}

Checked<PublicKey> parse_public_key_setting(std::string_view base64) {
  const auto text = decode_outer(base64);
  if (!text) return Failure{SignatureFailure::bad_public_key, "the public key is not base64"};
  return parse_public_key_file(*text);
}

Checked<Signature> parse_signature_file(std::string_view text) {
  const auto bad = [](std::string why) {
    return Failure{SignatureFailure::bad_signature, "malformed signature: " + std::move(why)};
  };
  const auto lines = split_lines(text);
  if (!lines) return bad("carriage return inside a line");
  if (lines->size() != 4) return bad("expected four lines");
  const auto& untrusted = (*lines)[0];
  const auto& trusted = (*lines)[2];
  // The untrusted comment is not signed, so it is only bounded, not checked for content.
  if (!untrusted.starts_with(untrusted_prefix) || untrusted.size() > 1024) {
    return bad("untrusted comment line");
  }
  if (!trusted.starts_with(trusted_prefix) || trusted.size() > max_comment_line ||
      !is_printable(trusted)) {
    return bad("trusted comment line");
  }

  std::array<std::uint8_t, signature_bytes> raw{};
  Signature signature;
  if (!decode_exact((*lines)[1], raw)) return bad("signature line");
  if (!decode_exact((*lines)[3], signature.global_signature)) return bad("global signature line");
  // "ED" marks a prehashed signature and "Ed" a legacy one; legacy still parses, and precheck
  // refuses it when verifying.
  if (raw[0] == 'E' && raw[1] == 'D') {
    signature.prehashed = true;
  } else if (!(raw[0] == 'E' && raw[1] == 'd')) {
    return Failure{SignatureFailure::unknown_algorithm, "unknown signature algorithm"};
  }
  std::copy_n(raw.begin() + 2, signature.key_id.size(), signature.key_id.begin());
  std::copy_n(raw.begin() + 10, signature.signature.size(), signature.signature.begin());
  // The comment is stored without its prefix, which is the exact text the global signature covers.
  signature.trusted_comment = std::string(trusted.substr(trusted_prefix.size()));
  return signature;
}

Checked<Signature> parse_signature_setting(std::string_view base64) {
  const auto text = decode_outer(base64);
  if (!text) return Failure{SignatureFailure::bad_signature, "the signature is not base64"};
  return parse_signature_file(*text);
}

Checked<std::string> verify_bytes(const PublicKey& key, const Signature& signature,
                                  std::span<const std::uint8_t> data,
                                  std::string_view expected_file_name) {
  if (auto failure = precheck(key, signature)) return std::move(*failure);
  Digest digest{};
  // Unkeyed hash to the 64-byte maximum, the same digest the streamed path produces for the same
  // bytes.
  crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
  return verify_digest(key, signature, digest, expected_file_name);
}

Checked<std::string> verify_file(const PublicKey& key, const Signature& signature,
                                 const std::filesystem::path& file,
                                 std::string_view expected_file_name) {
  if (auto failure = precheck(key, signature)) return std::move(*failure);
  std::ifstream in(file, std::ios::binary);
  if (!in) return Failure{SignatureFailure::unreadable_file, "cannot open " + file.string()};
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<char> chunk(64 * 1024);
  // The final short read sets failbit but gcount still gives the bytes read, so the tail is hashed
  // before the loop ends; an empty file hashes zero bytes.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.data()),
                              static_cast<unsigned long long>(in.gcount()));
  }
  // End of file leaves eof and fail set but not bad, so only a real read error is refused here.
  if (in.bad()) return Failure{SignatureFailure::unreadable_file, "cannot read " + file.string()};
  Digest digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  return verify_digest(key, signature, digest, expected_file_name);
}

}  // namespace notewell::updater
