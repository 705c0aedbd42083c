#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace notewell::tray {

// Decoded image rows as an image library hands them over: R,G,B[,A] per pixel, rows
// `rowstride` bytes apart (rows may be padded), alpha not premultiplied.
struct RgbaRows {
  std::span<const std::uint8_t> bytes;
  int width = 0;
  int height = 0;
  int rowstride = 0;
  bool has_alpha = true;
};

// The pixels as A,R,G,B bytes per pixel, row-major and unpadded: the order tray hosts read
// ("ARGB32 in network byte order"). Opaque when the rows have no alpha; empty when the rows
// do not fit in the bytes.
std::vector<std::uint8_t> argb32_network_order(const RgbaRows& rows);

}  // namespace notewell::tray
