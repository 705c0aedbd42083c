/*
 * Implements the seeded generator and its bounded draws, ranges, coin flips and forks, each built
 * on next().
 */
#include "prng.hpp"

namespace notewell::sim {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Prng::Prng(std::uint64_t seed) {
  // Each state word takes the next splitmix64 output, so the four words differ even for small
  // consecutive seeds.
  for (auto& word : state_) word = splitmix64(seed);
}

std::uint64_t Prng::next() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

std::uint64_t Prng::below(std::uint64_t bound) {
  if (bound == 0) return 0;
  // Rejection keeps the result uniform for bounds that do not divide 2^64.
  const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % bound);
  for (;;) {
    const std::uint64_t value = next();
    if (value < limit) return value % bound;
  }
}

std::int64_t Prng::between(std::int64_t low, std::int64_t high) {
  if (high <= low) return low;
  // The span counts both ends: low -2 and high 2 give 5.
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  return low + static_cast<std::int64_t>(below(span));
}

bool Prng::chance(double share) {
  if (share <= 0.0) return false;
  if (share >= 1.0) return true;
  // The top 53 bits scaled by 2^-53 give a double in [0, 1).
  const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
  return unit < share;
}

Prng Prng::fork(std::uint64_t stream) { return Prng(next() ^ (stream * 0xd1342543de82ef95ULL)); }

}  // namespace notewell::sim
