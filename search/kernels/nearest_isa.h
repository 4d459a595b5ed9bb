// @brief The nearest-word kernel of each instruction set, for search/nearest.cpp alone to hand
// out once the CPU is known to have the set.
#pragma once

#include <bit>

#include "search/nearest.h"

namespace cdist {

void NearestWordsScalar(const std::uint32_t* code, std::uint32_t n, const std::uint32_t* received,
                        std::uint32_t m, NearestWord* out);
// x86 builds with CD_X86_KERNELS only.
void NearestWordsAvx2(const std::uint32_t* code, std::uint32_t n, const std::uint32_t* received,
                      std::uint32_t m, NearestWord* out);
void NearestWordsAvx512(const std::uint32_t* code, std::uint32_t n, const std::uint32_t* received,
                        std::uint32_t m, NearestWord* out);

// The code words from `from` on, one at a time, after those before: the vector kernels' tail.
inline void NearestTail(const std::uint32_t* code, std::uint32_t from, std::uint32_t n,
                        std::uint32_t x, NearestWord& best) {
  for (std::uint32_t i = from; i < n; ++i) {
    const auto d = static_cast<std::uint32_t>(std::popcount(code[i] ^ x));
    if (d < best.distance) {
      best = NearestWord{i, d, 1};
    } else if (d == best.distance) {
      ++best.count;
    }
  }
}

}  // namespace cdist
