// The manifest and its version text come from the network.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/updater_manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace notewell::updater;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Any manifest that parses for this target must carry a non-empty url and a non-empty signature.
  if (const auto manifest = read_manifest(text, "linux-x86_64")) {
    if (manifest.value().url.empty() || manifest.value().signature.empty()) std::abort();
  }
  const auto version = parse_version(text);
  // A parsed version must compare equal to itself, and the same text must never count as newer
  // than itself.
  if (version && compare(*version, *version) != std::strong_ordering::equal) std::abort();
  if (version && is_newer(text, text)) std::abort();
  (void)fill_endpoint(text, "linux", "0.17.6", "x86_64");
  return 0;
}
