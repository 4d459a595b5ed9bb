// @brief The portable nearest-word kernel: one comparison at a time.
#include "search/bits.h"
#include "search/kernels/nearest_isa.h"

namespace cdist {

// Compares each received word with the whole code in index order, restarting the count on a
// smaller distance and raising it on a tie, so the lowest index stays. An empty code leaves
// distance 64 and count 0.
void NearestWordsScalar(const std::uint32_t* code, std::uint32_t n, const std::uint32_t* received,
                        std::uint32_t m, NearestWord* out) {
  for (std::uint32_t k = 0; k < m; ++k) {
    const std::uint32_t x = received[k];
    NearestWord best{0, 64, 0};
    for (std::uint32_t i = 0; i < n; ++i) {
      const auto d = static_cast<std::uint32_t>(BitCount(code[i] ^ x));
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
