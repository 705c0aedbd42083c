#include "core/deep_link.hpp"

#include <cstdint>

#include "core/config.hpp"

namespace notewell {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed sequence starting with `lead` and the allowed range of its
// second byte (Unicode Table 3-7); 0 for a byte that cannot start a sequence.
struct Lead {
  int length;
  std::uint8_t second_low;
  std::uint8_t second_high;
};

Lead classify(std::uint8_t lead) {
  if (lead <= 0x7F) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

// Each maximal subpart of an ill-formed sequence becomes one U+FFFD (the Unicode recommended
// practice, as WHATWG decoders do): a truncated sequence is one replacement, a stray byte one.
std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    const Lead lead = classify(byte(i));
    if (lead.length == 1) {
      out += bytes[i++];
      continue;
    }
    if (lead.length == 0) {
      out += replacement;
      ++i;
      continue;
    }
    std::size_t valid = 1;  // bytes of the sequence that fit so far
    while (valid < static_cast<std::size_t>(lead.length) && i + valid < bytes.size()) {
      const std::uint8_t next = byte(i + valid);
      const std::uint8_t low = valid == 1 ? lead.second_low : 0x80;
      const std::uint8_t high = valid == 1 ? lead.second_high : 0xBF;
      if (next < low || next > high) {
        break;
      }
      ++valid;
    }
    if (valid == static_cast<std::size_t>(lead.length)) {
      out.append(bytes.substr(i, valid));
    } else {
      out += replacement;
    }
    i += valid;
  }
  return out;
}

bool is_deep_link(std::string_view argument) {
  const std::string_view scheme = config::url_scheme;
  return argument.size() > scheme.size() + 3 && argument.substr(0, scheme.size()) == scheme &&
         argument.substr(scheme.size(), 3) == "://";
}

}  // namespace notewell
