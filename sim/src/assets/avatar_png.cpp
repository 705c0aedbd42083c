#include "assets/avatar_png.hpp"

#include <zlib.h>

#include <array>
#include <vector>

#include "prng.hpp"

namespace notewell::sim {
namespace {

constexpr int cells_across = 5;

void put_u32(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>((value >> 24) & 0xff));
  out.push_back(static_cast<char>((value >> 16) & 0xff));
  out.push_back(static_cast<char>((value >> 8) & 0xff));
  out.push_back(static_cast<char>(value & 0xff));
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string typed(type, 4);
  typed += data;
  out += typed;
  const auto crc =
      crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string avatar_png(std::uint64_t key, int side) {
  // A twelfth of the side is margin; the rest is the grid.
  const int margin = side / 12;
  const int grid = side - 2 * margin;
  Prng rng(key * 0x9e3779b97f4a7c15ULL + 17);
  const std::array<std::uint8_t, 3> background = {240, 240, 240};
  const std::array<std::uint8_t, 3> colour = {static_cast<std::uint8_t>(rng.between(40, 200)),
                                              static_cast<std::uint8_t>(rng.between(40, 200)),
                                              static_cast<std::uint8_t>(rng.between(40, 200))};
  bool cells[cells_across][cells_across] = {};
  for (int y = 0; y < cells_across; ++y) {
    for (int x = 0; x <= cells_across / 2; ++x) {
      cells[y][x] = cells[y][cells_across - 1 - x] = rng.chance(0.5);
    }
  }

  // Each scanline starts with filter type 0 (none), then RGB triples.
  std::vector<Bytef> raw;
  raw.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side * 3 + 1));
  for (int y = 0; y < side; ++y) {
    raw.push_back(0);
    for (int x = 0; x < side; ++x) {
      const int cx = (x - margin) * cells_across / grid;
      const int cy = (y - margin) * cells_across / grid;
      const bool inside = x >= margin && y >= margin && cx < cells_across && cy < cells_across;
      const auto& pixel = inside && cells[cy][cx] ? colour : background;
      raw.insert(raw.end(), pixel.begin(), pixel.end());
    }
  }
  uLongf compressed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<Bytef> compressed(compressed_size);
  if (compress2(compressed.data(), &compressed_size, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return {};
  }

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(side));
  put_u32(header, static_cast<std::uint32_t>(side));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT",
            std::string(reinterpret_cast<const char*>(compressed.data()), compressed_size));
  put_chunk(png, "IEND", {});
  return png;
}

}  // namespace notewell::sim
