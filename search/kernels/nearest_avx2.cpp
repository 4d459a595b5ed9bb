// @brief The AVX2 nearest-word kernel: eight code words a step against four received words.
#include <immintrin.h>

#include "search/kernels/nearest_isa.h"

// Finds for each received word its smallest Hamming distance to the code, how many code words lie
// at that distance and the lowest index among them. NearestWordsAvx2 hands the received words out
// in blocks; NearestBlock walks the whole code once per block, eight words a step, with separate
// results per lane. It then merges the lanes and lets NearestTail carry the result on over the
// last n % 8 words.
#define CD_AVX2 __attribute__((target("avx2,popcnt")))

namespace cdist {

namespace {

// Received words per pass over the code: each code vector loaded serves them all.
constexpr std::uint32_t Block = 4;

CD_AVX2 inline __m256i BitCount32(__m256i v) {
  const __m256i nibbleCounts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0,
                                                1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low = _mm256_set1_epi8(0x0F);
  // The shift works on 16-bit units, so the mask after it drops the bits that came in from the
  // neighbouring byte.
  const __m256i bytes = _mm256_add_epi8(
      _mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(v, low)),
      _mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(_mm256_srli_epi16(v, 4), low)));
  return _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, _mm256_set1_epi8(1)), _mm256_set1_epi16(1));
}

// Each lane keeps its smallest distance, how many of its words lie at it and the first of them.
template <std::uint32_t R>
CD_AVX2 void NearestBlock(const std::uint32_t* code, std::uint32_t n, const std::uint32_t* received,
                          NearestWord* out) {
  __m256i x[R], least[R], count[R], first[R];
  for (std::uint32_t j = 0; j < R; ++j) {
    x[j] = _mm256_set1_epi32(static_cast<int>(received[j]));
    // 64 exceeds the largest distance of 32, so a lane's first word is closer and sets its count
    // and index.
    least[j] = _mm256_set1_epi32(64);
    count[j] = _mm256_setzero_si256();
    first[j] = _mm256_setzero_si256();
  }
  __m256i at = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i eight = _mm256_set1_epi32(8);
  const std::uint32_t whole = n & ~7u;
  for (std::uint32_t i = 0; i < whole; i += 8) {
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(code + i));
    for (std::uint32_t j = 0; j < R; ++j) {
      const __m256i d = BitCount32(_mm256_xor_si256(words, x[j]));
      // Both masks compare with the old least, so they must come before the min; they never
      // overlap.
      const __m256i closer = _mm256_cmpgt_epi32(least[j], d);
      const __m256i equal = _mm256_cmpeq_epi32(least[j], d);
      least[j] = _mm256_min_epu32(least[j], d);
      first[j] = _mm256_blendv_epi8(first[j], at, closer);
      // An equal lane is -1, so subtracting adds one: at distance 5 with count 2, another 5 gives
      // 3, while a 4 restarts at 1.
      count[j] = _mm256_sub_epi32(_mm256_blendv_epi8(count[j], one, closer), equal);
    }
    at = _mm256_add_epi32(at, eight);
  }
  for (std::uint32_t j = 0; j < R; ++j) {
    alignas(32) std::uint32_t l[8], c[8], f[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), least[j]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(c), count[j]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(f), first[j]);
    NearestWord best{0, 64, 0};
    for (std::uint32_t lane = 0; lane < 8 && whole != 0; ++lane) {
      if (l[lane] < best.distance) {
        best = NearestWord{f[lane], l[lane], c[lane]};
      } else if (l[lane] == best.distance) {
        best.count += c[lane];
        // Lanes interleave the code: lane 2 may hold index 10 and lane 5 index 5, so a tie takes
        // the smaller.
        if (f[lane] < best.index) best.index = f[lane];
      }
    }
    NearestTail(code, whole, n, received[j], best);
    out[j] = best;
  }
}

}  // namespace

CD_AVX2 void NearestWordsAvx2(const std::uint32_t* code, std::uint32_t n,
                              const std::uint32_t* received, std::uint32_t m, NearestWord* out) {
  std::uint32_t k = 0;
  for (; k + Block <= m; k += Block) NearestBlock<Block>(code, n, received + k, out + k);
  for (; k < m; ++k) NearestBlock<1>(code, n, received + k, out + k);
}

}  // namespace cdist
