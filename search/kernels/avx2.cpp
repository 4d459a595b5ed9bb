// @brief The AVX2 kernel: eight words per step, popcount by nibble lookup.
#include <immintrin.h>

#include <algorithm>
#include <array>

#include "search/kernels.h"

#define CD_AVX2 __attribute__((target("avx2,popcnt")))

namespace cdist {

namespace {

// For each 8-bit keep mask, the lanes to move to the front, one byte each.
constexpr std::array<std::uint64_t, 256> MakeCompressTable() {
  std::array<std::uint64_t, 256> table{};
  for (std::uint32_t mask = 0; mask < 256; ++mask) {
    std::uint64_t lanes = 0;
    std::uint32_t at = 0;
    for (std::uint32_t lane = 0; lane < 8; ++lane) {
      if (mask & (1u << lane)) lanes |= static_cast<std::uint64_t>(lane) << (8 * at++);
    }
    table[mask] = lanes;
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> CompressTable = MakeCompressTable();

CD_AVX2 inline __m256i BitCount32(__m256i v) {
  const __m256i nibbleCounts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                                0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low4 = _mm256_set1_epi8(0x0F);
  const __m256i lo = _mm256_and_si256(v, low4);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), low4);
  const __m256i bytes = _mm256_add_epi8(_mm256_shuffle_epi8(nibbleCounts, lo),
                                        _mm256_shuffle_epi8(nibbleCounts, hi));
  const __m256i pairs = _mm256_maddubs_epi16(bytes, _mm256_set1_epi8(1));
  return _mm256_madd_epi16(pairs, _mm256_set1_epi16(1));
}

CD_AVX2 inline std::int32_t BitCount(std::uint32_t v) {
  return static_cast<std::int32_t>(_mm_popcnt_u32(v));
}

CD_AVX2 inline std::uint32_t LaneMask(__m256i v) {
  return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(v)));
}

CD_AVX2 FilterResult Filter(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                            std::uint32_t* out) {
  const __m256i prefix = _mm256_set1_epi32(static_cast<int>(node.prefix));
  const __m256i high = _mm256_set1_epi32(static_cast<int>(node.high));
  const __m256i remaining = _mm256_set1_epi32(node.remaining);
  const __m256i freeCount = _mm256_set1_epi32(node.freeCount);
  const __m256i distance = _mm256_set1_epi32(node.distance);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i killsChild = _mm256_set1_epi32(node.distance - node.remaining + 2);
  __m256i dead = zero;
  std::uint32_t kept = 0;
  std::uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i dist = BitCount32(_mm256_xor_si256(y, prefix));
    const __m256i h = BitCount32(_mm256_and_si256(y, high));
    const __m256i base = _mm256_add_epi32(dist, remaining);
    const __m256i forced =
        _mm256_max_epi32(zero, _mm256_sub_epi32(_mm256_add_epi32(h, remaining), freeCount));
    const __m256i farthest = _mm256_sub_epi32(base, _mm256_slli_epi32(forced, 1));
    const std::uint32_t kill = LaneMask(_mm256_cmpgt_epi32(distance, farthest));
    if (kill != 0) return {0, i + static_cast<std::uint32_t>(__builtin_ctz(kill)), 0};
    dead = _mm256_or_si256(dead, _mm256_and_si256(y, _mm256_cmpgt_epi32(killsChild, dist)));
    const __m256i nearest =
        _mm256_sub_epi32(base, _mm256_slli_epi32(_mm256_min_epi32(h, remaining), 1));
    const std::uint32_t keep = LaneMask(_mm256_cmpgt_epi32(distance, nearest));
    const __m256i lanes = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(
        static_cast<long long>(CompressTable[keep])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kept),
                        _mm256_permutevar8x32_epi32(y, lanes));
    kept += static_cast<std::uint32_t>(_mm_popcnt_u32(keep));
  }
  __m128i half = _mm_or_si128(_mm256_castsi256_si128(dead), _mm256_extracti128_si256(dead, 1));
  half = _mm_or_si128(half, _mm_shuffle_epi32(half, 0x4E));
  half = _mm_or_si128(half, _mm_shuffle_epi32(half, 0xB1));
  std::uint32_t deadChildren = static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
  const std::int32_t r = node.remaining;
  const std::int32_t d = node.distance;
  for (; i < n; ++i) {
    const std::uint32_t y = in[i];
    const std::int32_t dist = BitCount(y ^ node.prefix);
    const std::int32_t h = BitCount(y & node.high);
    if (dist + r - 2 * std::max(0, h + r - node.freeCount) < d) return {0, i, 0};
    out[kept] = y;
    kept += dist + r - 2 * std::min(h, r) < d ? 1u : 0u;
    if (dist + r - 2 < d) deadChildren |= y;
  }
  return {kept, NoKiller, deadChildren};
}

CD_AVX2 std::uint32_t OpenPositions(const std::uint32_t* in, std::uint32_t n,
                                    std::uint32_t prefix, std::uint32_t d, std::uint32_t open) {
  const std::int32_t limit = static_cast<std::int32_t>(d);
  const __m256i prefixV = _mm256_set1_epi32(static_cast<int>(prefix));
  const __m256i closesAll = _mm256_set1_epi32(limit - 1);
  const __m256i closesSome = _mm256_set1_epi32(limit + 1);
  __m256i still = _mm256_set1_epi32(-1);
  std::uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i dist = BitCount32(_mm256_xor_si256(y, prefixV));
    if (LaneMask(_mm256_cmpgt_epi32(closesAll, dist)) != 0) return 0;
    const __m256i near = _mm256_cmpgt_epi32(closesSome, dist);
    still = _mm256_andnot_si256(_mm256_and_si256(y, near), still);
  }
  __m128i half = _mm_and_si128(_mm256_castsi256_si128(still), _mm256_extracti128_si256(still, 1));
  half = _mm_and_si128(half, _mm_shuffle_epi32(half, 0x4E));
  half = _mm_and_si128(half, _mm_shuffle_epi32(half, 0xB1));
  open &= static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
  for (; i < n && open != 0; ++i) {
    const std::uint32_t y = in[i];
    const std::int32_t dist = BitCount(y ^ prefix);
    if (dist + 1 < limit) return 0;
    if (dist <= limit) open &= ~y;
  }
  return open;
}

CD_AVX2 bool AnyCloser(const std::uint32_t* in, std::uint32_t n, std::uint32_t x,
                       std::uint32_t d) {
  const __m256i xV = _mm256_set1_epi32(static_cast<int>(x));
  const __m256i limit = _mm256_set1_epi32(static_cast<int>(d));
  std::uint32_t i = n;
  for (; i >= 8; i -= 8) {
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i - 8));
    if (LaneMask(_mm256_cmpgt_epi32(limit, BitCount32(_mm256_xor_si256(y, xV)))) != 0) {
      return true;
    }
  }
  while (i-- > 0) {
    if (static_cast<std::uint32_t>(BitCount(in[i] ^ x)) < d) return true;
  }
  return false;
}

}  // namespace

const KernelOps& Avx2Kernel() {
  static const KernelOps ops{Kernel::Avx2, "avx2", Filter, OpenPositions, AnyCloser};
  return ops;
}

}  // namespace cdist
