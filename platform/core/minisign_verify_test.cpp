/*
 * Tests the minisign parser and verifier against fixtures made by the minisign tool and against
 * signatures made in the test with a fresh key. Helpers split and rejoin a .minisig by lines and
 * re-encode one decoded base64 byte, so each test changes exactly one field and checks which
 * SignatureFailure code results. The fixture class loads a payload, its signature and the matching
 * key, and check() runs parse then verify, returning the first failure code or nullopt. TestSigner
 * signs the way the verifier expects, so a file larger than one 64 KiB read chunk can go through
 * verify_file.
 */
#include "core/minisign_verify.hpp"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace notewell::updater {
namespace {

namespace fs = std::filesystem;

// Fixtures made by the real minisign tool (testdata/minisign/make_fixtures.sh).
const fs::path fixtures = fs::path(NOTEWELL_CORE_TESTDATA) / "minisign";

// Reads the whole fixture as raw bytes; a missing file yields an empty string.
std::string read_fixture(const char* name) {
  std::ifstream in(fixtures / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// Decoded bytes never outnumber the characters, so text.size() is enough room; a decode error is
// reported as a test failure, not thrown.
std::string unbase64(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  EXPECT_EQ(
      sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
      0);
  out.resize(length);
  return out;
}

// Only lines ended by "\n" are returned, so an unterminated last line is dropped.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Ends every line with "\n", so join(lines_of(t)) gives back t whenever t ends in a newline.
std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Re-encodes one base64 line of a .minisig with one decoded byte changed.
std::string with_decoded_byte(const std::string& minisig, std::size_t line, std::size_t at,
                              char value) {
  auto lines = lines_of(minisig);
  // Changing one decoded byte and re-encoding keeps the line valid base64 of the same length, so
  // only the decoded content differs.
  auto bytes = unbase64(lines[line]);
  bytes[at] = value;
  lines[line] = base64(bytes);
  return join(lines);
}

std::string with_decoded_byte_flipped(const std::string& minisig, std::size_t line,
                                      std::size_t at) {
  const auto bytes = unbase64(lines_of(minisig)[line]);
  // Flips the lowest bit, so the byte always differs from the original.
  return with_decoded_byte(minisig, line, at, static_cast<char>(bytes[at] ^ 0x01));
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class MinisignVerify : public ::testing::Test {
 protected:
  const std::string payload = read_fixture("payload.bin");
  const std::string minisig = read_fixture("payload.bin.minisig");
  // value() here assumes key.pub parses; each test gets fresh copies of all three members.
  const PublicKey key = parse_public_key_file(read_fixture("key.pub")).value();

  // Parses `signature_text` and checks it over `data`; the failure code, or nullopt if valid.
  std::optional<SignatureFailure> check(const std::string& signature_text, const std::string& data,
                                        const PublicKey& with_key,
                                        std::string_view file_name = "payload.bin") {
    const auto signature = parse_signature_file(signature_text);
    // A parse failure is returned first, so malformed text is never passed to verification.
    if (!signature) return signature.code();
    const auto verified = verify_bytes(with_key, signature.value(), bytes_of(data), file_name);
    if (!verified) return verified.code();
    return std::nullopt;
  }
  std::optional<SignatureFailure> check(const std::string& signature_text) {
    return check(signature_text, payload, key);
  }
};

TEST_F(MinisignVerify, AcceptsAPrehashedSignatureAndReturnsItsTrustedComment) {
  ASSERT_FALSE(payload.empty());
  const auto signature = parse_signature_file(minisig);
  ASSERT_TRUE(signature) << signature.error().message;
  EXPECT_TRUE(signature.value().prehashed);
  const auto verified = verify_bytes(key, signature.value(), bytes_of(payload), "payload.bin");
  ASSERT_TRUE(verified) << verified.error().message;
  // The comment comes back without its prefix, with its tab-separated fields as signed, including
  // file:payload.bin that the default name in check() matches.
  EXPECT_EQ(verified.value(), "timestamp:1700000000\tfile:payload.bin\thashed");
}

TEST_F(MinisignVerify, AcceptsCrlfAndAMissingFinalNewline) {
  std::string crlf;
  // Every line gets a CRLF ending, and split_lines drops each CR.
  for (const auto& line : lines_of(minisig)) crlf += line + "\r\n";
  EXPECT_EQ(check(crlf), std::nullopt);
  // Drops the final newline, leaving the last line unterminated.
  EXPECT_EQ(check(minisig.substr(0, minisig.size() - 1)), std::nullopt);
}

TEST_F(MinisignVerify, RefusesTamperingWithTheFileTheSignatureOrTheComment) {
  std::string flipped_payload = payload;
  // Offset 1000 assumes the payload is longer than 1000 bytes.
  flipped_payload[1000] ^= 0x01;
  EXPECT_EQ(check(minisig, flipped_payload, key), SignatureFailure::file_mismatch);
  // One byte fewer or more changes the digest just as a flipped byte does.
  EXPECT_EQ(check(minisig, payload.substr(0, payload.size() - 1), key),
            SignatureFailure::file_mismatch);
  EXPECT_EQ(check(minisig, payload + "x", key), SignatureFailure::file_mismatch);

  EXPECT_EQ(check(with_decoded_byte_flipped(minisig, 1, 40)), SignatureFailure::file_mismatch);
  EXPECT_EQ(check(with_decoded_byte_flipped(minisig, 3, 5)), SignatureFailure::comment_mismatch);

  auto lines = lines_of(minisig);
  // The edited comment still parses, but no longer matches the global signature.
  lines[2].replace(lines[2].find("1700000000"), 10, "1800000000");
  EXPECT_EQ(check(join(lines)), SignatureFailure::comment_mismatch);
}

TEST_F(MinisignVerify, RefusesAnotherKeyBeforeAnyCryptography) {
  const auto other_key = parse_public_key_file(read_fixture("other.pub"));
  ASSERT_TRUE(other_key);
  const auto other_minisig = read_fixture("payload.bin.other.minisig");
  EXPECT_EQ(check(other_minisig, payload, other_key.value()), std::nullopt);
  EXPECT_EQ(check(other_minisig, payload, key), SignatureFailure::key_id_mismatch);
  EXPECT_EQ(check(minisig, payload, other_key.value()), SignatureFailure::key_id_mismatch);
  // Same id, another key: the signature itself must fail.
  PublicKey impostor = other_key.value();
  impostor.key_id = key.key_id;
  // With the matching id, precheck passes and the Ed25519 check against the other key's bytes must
  // catch it.
  EXPECT_EQ(check(minisig, payload, impostor), SignatureFailure::file_mismatch);
  EXPECT_EQ(check(with_decoded_byte_flipped(minisig, 1, 2)), SignatureFailure::key_id_mismatch);

  const auto signature = parse_signature_file(other_minisig);
  const auto refused = verify_bytes(key, signature.value(), bytes_of(payload));
  ASSERT_FALSE(refused);
  const auto key_line = lines_of(read_fixture("key.pub"))[0];
  EXPECT_NE(refused.error().message.find(key_id_text(key.key_id)), std::string::npos);
  // key_id_text prints the id the same way the minisign tool ends the comment line of key.pub.
  EXPECT_TRUE(key_line.ends_with(key_id_text(key.key_id))) << key_line;
}

TEST_F(MinisignVerify, RefusesLegacyAndUnknownAlgorithms) {
  const auto legacy = read_fixture("payload.bin.legacy.minisig");
  const auto parsed = parse_signature_file(legacy);
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_FALSE(parsed.value().prehashed);
  // The legacy refusal comes from precheck, before any hashing or name check.
  EXPECT_EQ(check(legacy, payload, key, ""), SignatureFailure::legacy_signature);
  // Setting the second algorithm byte to 'h' gives "Eh", which is neither "Ed" nor "ED".
  EXPECT_EQ(check(with_decoded_byte(minisig, 1, 1, 'h')), SignatureFailure::unknown_algorithm);
}

TEST_F(MinisignVerify, RefusesAValidSignatureForAnotherFileName) {
  EXPECT_EQ(check(minisig, payload, key, "notewell-9.9.9-linux-x86_64.tar.gz"),
            SignatureFailure::wrong_file_name);
  // "payload" is a prefix of the signed name but not equal to it.
  EXPECT_EQ(check(minisig, payload, key, "payload"), SignatureFailure::wrong_file_name);
  // An empty expected name skips the file: check entirely.
  EXPECT_EQ(check(minisig, payload, key, ""), std::nullopt);
}

TEST_F(MinisignVerify, RefusesMalformedSignatureFiles) {
  const auto lines = lines_of(minisig);
  auto long_comment = lines;
  // 8200 extra characters push the line past the 8192-byte cap.
  long_comment[2] += std::string(8200, 'x');
  auto control_in_comment = lines;
  control_in_comment[2] += "\x01";
  auto padded_signature = lines;
  // The signature line must decode to exactly 74 bytes with every character consumed, so trailing
  // characters are refused.
  padded_signature[1] += "AAAA";
  auto wrong_prefix = lines;
  wrong_prefix[2] = "trusted-comment: x";
  auto not_base64 = lines;
  // '*' is not a base64 character, so decoding stops there and the end check fails.
  not_base64[3][10] = '*';
  for (const std::string& text : {
           std::string(),
           join({lines[0], lines[1], lines[2]}),                     // truncated: three lines
           minisig.substr(0, minisig.size() - 20),                   // truncated mid-line
           join({lines[0], lines[1], lines[2], lines[3], "extra"}),  // five lines
           join({lines[0], lines[1] + "\r\r", lines[2], lines[3]}),  // two CRs at the end
           join({lines[0], lines[1], lines[2] + "\rx", lines[3]}),   // CR inside a line
           join(long_comment),
           join(control_in_comment),
           join(padded_signature),
           join(wrong_prefix),
           join(not_base64),
           join({"comment: x", lines[1], lines[2], lines[3]}),
       }) {
    const auto parsed = parse_signature_file(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.code(), SignatureFailure::bad_signature) << text;
  }
  // One CR before the line end is a CRLF line end, and allowed.
  EXPECT_TRUE(parse_signature_file(join({lines[0], lines[1] + "\r", lines[2], lines[3]})));
}

TEST_F(MinisignVerify, ReadsBothOuterBase64Layers) {
  const auto key_text = read_fixture("key.pub");
  const auto key_setting = base64(key_text);
  EXPECT_EQ(key_setting.size(), 152U);
  // decode_outer trims the trailing newline before decoding.
  const auto from_setting = parse_public_key_setting(key_setting + "\n");
  ASSERT_TRUE(from_setting);
  EXPECT_EQ(from_setting.value().key, key.key);

  const auto signature = parse_signature_setting(base64(minisig));
  ASSERT_TRUE(signature) << signature.error().message;
  EXPECT_TRUE(verify_bytes(key, signature.value(), bytes_of(payload), "payload.bin"));

  EXPECT_EQ(parse_public_key_setting("not base64!").code(), SignatureFailure::bad_public_key);
  EXPECT_EQ(parse_public_key_setting("").code(), SignatureFailure::bad_public_key);
  // The outer layer decodes, but the key line "AAAA" yields 3 bytes instead of 42.
  EXPECT_EQ(parse_public_key_setting(base64("untrusted comment: x\nAAAA\n")).code(),
            SignatureFailure::bad_public_key);
  // A wrapped signature has four lines where a key file needs two.
  EXPECT_EQ(parse_public_key_setting(base64(minisig)).code(), SignatureFailure::bad_public_key);
  EXPECT_EQ(parse_signature_setting("%%%").code(), SignatureFailure::bad_signature);
  // A wrapped key has two lines where a signature needs four.
  EXPECT_EQ(parse_signature_setting(key_setting).code(), SignatureFailure::bad_signature);
}

TEST_F(MinisignVerify, HashesAFileInAStream) {
  const auto signature = parse_signature_file(minisig).value();
  const auto verified = verify_file(key, signature, fixtures / "payload.bin", "payload.bin");
  EXPECT_TRUE(verified) << verified.error().message;
  // The signature file is readable, but its bytes are not the signed ones.
  EXPECT_EQ(verify_file(key, signature, fixtures / "payload.bin.minisig").code(),
            SignatureFailure::file_mismatch);
  EXPECT_EQ(verify_file(key, signature, fixtures / "missing.bin").code(),
            SignatureFailure::unreadable_file);
}

// Signs like minisign does, with a fresh key, for inputs larger than the committed fixtures.
struct TestSigner {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key{};
  std::string key_id = "testkey1";

  // A fresh key pair per signer, so these tests need no committed secret key.
  TestSigner() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key.data(), secret_key.data());
  }
  std::string public_key_file() const {
    // Same layout as a .pub key line: "Ed", the 8-character key_id, then the 32-byte key.
    return "untrusted comment: test key\n" +
           base64("Ed" + key_id + std::string(public_key.begin(), public_key.end())) + "\n";
  }
  std::string sign(const std::string& data, const std::string& comment) const {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    // Signs the 64-byte BLAKE2b digest rather than the data, the prehashed form verify_digest
    // expects.
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, digest.data(),
                         digest.size(), secret_key.data());
    // The global signature covers the raw signature followed by the comment, in that order.
    const std::string signed_comment = signature + comment;
    std::string global(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(global.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(signed_comment.data()),
                         signed_comment.size(), secret_key.data());
    // "ED" marks the signature as prehashed.
    return "untrusted comment: test\n" + base64("ED" + key_id + signature) +
           "\ntrusted comment: " + comment + "\n" + base64(global) + "\n";
  }
};

TEST(MinisignVerifyFile, HashesAcrossReadChunks) {
  const TestSigner signer;
  const auto key = parse_public_key_file(signer.public_key_file());
  ASSERT_TRUE(key) << key.error().message;
  // 300 KiB plus 17 bytes spans five 64 KiB read chunks, the last one partial, so the short final
  // read is hashed too.
  std::string data(300 * 1024 + 17, '\0');
  // 65536 mod 251 is 25, so the chunks start at different points of the 251-byte pattern and no
  // two full chunks hold the same bytes.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
  const auto signature = parse_signature_file(signer.sign(data, "file:big.tar.gz"));
  ASSERT_TRUE(signature) << signature.error().message;

  // The process id keeps concurrent test runs from sharing one file.
  const auto file = fs::temp_directory_path() / ("notewell-minisign-" + std::to_string(getpid()));
  const auto write = [&](const std::string& bytes) {
    // The temporary stream closes at the end of the statement, flushing the bytes before
    // verify_file reads them.
    std::ofstream(file, std::ios::binary) << bytes;
  };
  write(data);
  EXPECT_TRUE(verify_file(key.value(), signature.value(), file, "big.tar.gz"));
  // 204800 / 65536 is 3.125, which puts the flipped byte inside chunk index 3.
  data[200 * 1024] ^= 0x01;  // in the fourth read chunk
  write(data);
  EXPECT_EQ(verify_file(key.value(), signature.value(), file, "big.tar.gz").code(),
            SignatureFailure::file_mismatch);
  // Only EXPECTs follow the file's creation, and they do not return early, so the file is always
  // removed.
  fs::remove(file);
}

}  // namespace
}  // namespace notewell::updater
