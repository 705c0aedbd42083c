#pragma once

#include <cstdint>
#include <string>

namespace notewell::sim {

// A 5 by 5 mirrored identicon for `key`, as a PNG file `side` pixels square: every account gets
// a stable picture of its own without anything being fetched from elsewhere.
std::string avatar_png(std::uint64_t key, int side);

}  // namespace notewell::sim
