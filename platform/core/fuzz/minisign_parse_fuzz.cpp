// Signature and key text come from the network and from the build settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/minisign_verify.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace notewell::updater;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)parse_public_key_file(text);
  (void)parse_public_key_setting(text);
  (void)parse_signature_setting(text);
  const auto signature = parse_signature_file(text);
  if (signature) {
    // Whatever parsed must be checkable without crashing, and never pass for a zero key.
    const PublicKey key{signature.value().key_id, {}};
    if (verify_bytes(key, signature.value(), {data, size})) std::abort();
  }
  return 0;
}
