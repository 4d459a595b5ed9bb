// @brief Position masks shared by the walks of the combination tree.
#pragma once

#include <bit>
#include <cstdint>

namespace cdist {

// Portable: the baseline instruction set has no popcount instruction.
inline std::int32_t BitCount(std::uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0Fu;
  return static_cast<std::int32_t>((v * 0x01010101u) >> 24);
}

// Positions lo..hi as a mask.
inline std::uint32_t RangeMask(std::int32_t lo, std::int32_t hi) {
  if (hi < lo) return 0;
  const std::uint32_t upTo = hi >= 31 ? 0xFFFFFFFFu : (1u << (hi + 1)) - 1u;
  return lo <= 0 ? upTo : upTo & ~((1u << lo) - 1u);
}

// The positions of `set` above q.
inline std::uint32_t PositionsAfter(std::int32_t q, std::uint32_t set) {
  return q < 0 ? set : q >= 31 ? 0 : set & ~((2u << q) - 1u);
}

// Every leaf below a node takes `remaining` of the live positions above its last one, so a
// child can only take one that leaves remaining - 1 live positions above it.
inline std::uint32_t ViableChildren(std::uint32_t alive, std::int32_t remaining) {
  const std::int32_t count = BitCount(alive);
  if (count < remaining) return 0;
  // The lowest count - (remaining - 1) positions, taken from whichever end is nearer.
  const std::int32_t keep = count - (remaining - 1);
  if (keep < remaining - 1) {
    std::uint32_t low = 0;
    for (std::int32_t k = 0; k < keep; ++k, alive &= alive - 1) low |= alive & (0u - alive);
    return low;
  }
  for (std::int32_t k = 1; k < remaining; ++k) alive &= ~(0x80000000u >> std::countl_zero(alive));
  return alive;
}

// The positions of word, lowest first.
inline void Positions(std::uint32_t word, std::uint8_t* positions) {
  for (std::uint32_t j = 0; word != 0; ++j, word &= word - 1) {
    positions[j] = static_cast<std::uint8_t>(std::countr_zero(word));
  }
}

}  // namespace cdist
