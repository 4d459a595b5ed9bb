// @brief The AVX-512 nearest-word kernel: sixteen code words a step with VPOPCNTD against four
// received words.
// GCC 12 warns about the undefined vectors inside its own AVX-512 intrinsics.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>

#include "search/kernels/nearest_isa.h"

// Finds the smallest Hamming distance, its count and its lowest index for each received word, with
// mask registers choosing the lanes to update. NearestBlock loads each code vector once for up to
// four received words, reduces the sixteen lanes to one result and passes it to NearestTail for
// the words past the last full vector. NearestWordsAvx512 drives it over the received words.
#define CD_AVX512 __attribute__((target("avx512f,avx512vpopcntdq,popcnt")))

namespace cdist {

namespace {

constexpr std::uint32_t Block = 4;

// Each lane keeps its smallest distance, how many of its words lie at it and the first of them.
template <std::uint32_t R>
CD_AVX512 void NearestBlock(const std::uint32_t* code, std::uint32_t n,
                            const std::uint32_t* received, NearestWord* out) {
  __m512i x[R], least[R], count[R], first[R];
  for (std::uint32_t j = 0; j < R; ++j) {
    x[j] = _mm512_set1_epi32(static_cast<int>(received[j]));
    least[j] = _mm512_set1_epi32(64);
    count[j] = _mm512_setzero_si512();
    first[j] = _mm512_setzero_si512();
  }
  __m512i at = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i sixteen = _mm512_set1_epi32(16);
  // The part read in full vectors: n = 37 gives 32, leaving words 32 to 36 to the tail.
  const std::uint32_t whole = n & ~15u;
  for (std::uint32_t i = 0; i < whole; i += 16) {
    const __m512i words = _mm512_loadu_si512(code + i);
    for (std::uint32_t j = 0; j < R; ++j) {
      const __m512i d = _mm512_popcnt_epi32(_mm512_xor_si512(words, x[j]));
      const __mmask16 closer = _mm512_cmplt_epu32_mask(d, least[j]);
      const __mmask16 equal = _mm512_cmpeq_epu32_mask(d, least[j]);
      least[j] = _mm512_min_epu32(least[j], d);
      // Strictly closer only, so within a lane a tie keeps the earlier index.
      first[j] = _mm512_mask_mov_epi32(first[j], closer, at);
      count[j] = _mm512_mask_mov_epi32(count[j], closer, one);
      // The masks are disjoint, so a count just restarted at 1 is not raised again by the same
      // word.
      count[j] = _mm512_mask_add_epi32(count[j], equal, count[j], one);
    }
    at = _mm512_add_epi32(at, sixteen);
  }
  for (std::uint32_t j = 0; j < R; ++j) {
    NearestWord best{0, 64, 0};
    if (whole != 0) {
      const auto distance = static_cast<std::uint32_t>(_mm512_reduce_min_epu32(least[j]));
      // Only lanes at the overall minimum add to the count: least 3, 5, 3 with counts 2, 4, 1 give
      // 3.
      const __mmask16 lanes =
          _mm512_cmpeq_epu32_mask(least[j], _mm512_set1_epi32(static_cast<int>(distance)));
      best.distance = distance;
      best.count = static_cast<std::uint32_t>(
          _mm512_reduce_add_epi32(_mm512_maskz_mov_epi32(lanes, count[j])));
      // The other lanes become all ones, the largest unsigned value, so their indexes cannot win
      // the minimum.
      best.index = static_cast<std::uint32_t>(
          _mm512_reduce_min_epu32(_mm512_mask_mov_epi32(_mm512_set1_epi32(-1), lanes, first[j])));
    }
    NearestTail(code, whole, n, received[j], best);
    out[j] = best;
  }
}

}  // namespace

CD_AVX512 void NearestWordsAvx512(const std::uint32_t* code, std::uint32_t n,
                                  const std::uint32_t* received, std::uint32_t m,
                                  NearestWord* out) {
  std::uint32_t k = 0;
  // With m = 6, one pass serves four received words and two more passes serve one each.
  for (; k + Block <= m; k += Block) NearestBlock<Block>(code, n, received + k, out + k);
  for (; k < m; ++k) NearestBlock<1>(code, n, received + k, out + k);
}

}  // namespace cdist
