#include "core/tray_pixmap.hpp"

namespace notewell::tray {

std::vector<std::uint8_t> argb32_network_order(const RgbaRows& rows) {
  const std::size_t channels = rows.has_alpha ? 4 : 3;
  if (rows.width <= 0 || rows.height <= 0) return {};
  const auto width = static_cast<std::size_t>(rows.width);
  const auto height = static_cast<std::size_t>(rows.height);
  const auto rowstride = static_cast<std::size_t>(rows.rowstride);
  // The last row need not be padded to the full stride.
  if (rows.rowstride < 0 || rowstride < width * channels ||
      rows.bytes.size() < rowstride * (height - 1) + width * channels) {
    return {};
  }
  std::vector<std::uint8_t> out;
  out.reserve(width * height * 4);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* pixel = rows.bytes.data() + y * rowstride;
    for (std::size_t x = 0; x < width; ++x, pixel += channels) {
      out.push_back(rows.has_alpha ? pixel[3] : std::uint8_t{255});
      out.push_back(pixel[0]);
      out.push_back(pixel[1]);
      out.push_back(pixel[2]);
    }
  }
  return out;
}

}  // namespace notewell::tray
