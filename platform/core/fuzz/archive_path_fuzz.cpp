// Archive entry names and link targets are attacker-chosen until the signature is checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/archive_path_policy.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace notewell::updater;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\n');
  const auto name = input.substr(0, split);
  const auto target =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const auto clean = normalize_entry_path(name, 1024);
  if (clean) {
    // A clean name is relative, has no "..", "." or empty part, and is stable.
    const std::string padded = "/" + *clean + "/";
    if (clean->starts_with('/') || padded.find("/../") != std::string::npos ||
        padded.find("/./") != std::string::npos ||
        (!clean->empty() && padded.find("//") != std::string::npos) ||
        normalize_entry_path("./" + *clean, 2048) != clean) {
      std::abort();
    }
    if (symlink_stays_inside(*clean, target) &&
        (target.starts_with('/') || target.find("\\") != std::string_view::npos)) {
      std::abort();
    }
  }
  return 0;
}
