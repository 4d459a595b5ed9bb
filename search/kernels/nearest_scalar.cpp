// @brief The portable nearest-word kernel: one comparison at a time.
#include <bit>

#include "search/kernels/nearest_isa.h"

namespace cdist {

namespace {

#if defined(__aarch64__)
// ARMv8 counts bits with its vector unit's CNT, which the compiler emits for this.
inline std::uint32_t BitCount(std::uint32_t v) {
  return static_cast<std::uint32_t>(std::popcount(v));
}
#else
// The baseline x86-64 instruction set has no popcount instruction, and the library call is
// slower than this.
inline std::uint32_t BitCount(std::uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0Fu;
  return (v * 0x01010101u) >> 24;
}
#endif

}  // namespace

void NearestWordsScalar(const std::uint32_t* code, std::uint32_t n, const std::uint32_t* received,
                        std::uint32_t m, NearestWord* out) {
  for (std::uint32_t k = 0; k < m; ++k) {
    const std::uint32_t x = received[k];
    NearestWord best{0, 64, 0};
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t d = BitCount(code[i] ^ x);
      if (d < best.distance) {
        best = NearestWord{i, d, 1};
      } else if (d == best.distance) {
        ++best.count;
      }
    }
    out[k] = best;
  }
}

}  // namespace cdist
