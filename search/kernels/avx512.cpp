// @brief The AVX-512 kernel: the list operations over sixteen words a step (lanes_avx512.h),
// and the exact test's own scan, cut and add of its words.
// GCC 12 warns about the undefined vectors inside its own AVX-512 intrinsics.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "search/kernels/isa.h"
#include "search/kernels/target.h"

// With the AVX2 kernel's sets too: the exact test's word sets test emptiness with them, and
// the kernel runs only where the CPU has both.
CD_TARGET_BEGIN("avx512f,avx512bw,avx512vpopcntdq,avx2,popcnt,bmi,bmi2,lzcnt")

#include "search/kernels/lanes_avx512.h"
#include "search/kernels/listops.h"

namespace cdist {
namespace {

inline std::int32_t BitCount(std::uint32_t v) { return kernels::avx512::Lanes::CountBits(v); }

}  // namespace
}  // namespace cdist

#define CD_WORD_SETS_AVX2 1
// Its parts for this instruction set: the positions that every word of a set holds, and the
// last three or four positions tested set by set.
#define CD_EXACT_TEST_AVX512 1
#include "search/kernels/leftout.h"
#undef CD_EXACT_TEST_AVX512
#undef CD_WORD_SETS_AVX2

namespace cdist::kernels::avx512 {

using L = Lanes;

inline __mmask16 TailMask(std::uint32_t left) { return Lanes::Valid(left); }

inline __mmask64 TailMask64(std::uint32_t left) {
  return left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1u;
}

// The kept lanes of `y` to `out`, lowest first; returns how many.
inline std::uint32_t StoreKept(std::uint32_t* out, __mmask16 keep, __m512i y) {
  return Lanes::Compress(out, y, keep, 0);
}

// The words that demand something, sixteen a step, kept ones moved to the front; their grades
// as bytes.
template <bool AnyDead>
std::int32_t ScanLeftOutWordsAs(const std::uint32_t* in, std::uint32_t n,
                                          const NodeShape& node, std::uint32_t dead,
                                          std::uint32_t openPositions, std::int32_t needed,
                                          std::uint32_t* positions, std::uint32_t* wanted,
                                          std::uint32_t* grades) {
  const __m512i prefix = _mm512_set1_epi32(static_cast<int>(node.prefix));
  const __m512i high = _mm512_set1_epi32(static_cast<int>(node.high));
  const __m512i deadV = _mm512_set1_epi32(static_cast<int>(dead));
  const __m512i open = _mm512_set1_epi32(static_cast<int>(openPositions));
  const __m512i offset = _mm512_set1_epi32(node.remaining - node.distance);
  const __m512i need = _mm512_set1_epi32(needed);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i scale = _mm512_set1_epi32(63);
  auto* gradeBytes = reinterpret_cast<std::uint8_t*>(grades);
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < n; i += 16) {
    const __mmask16 valid = TailMask(n - i);
    const __m512i y = _mm512_maskz_loadu_epi32(valid, in + i);
    __m512i demand = _mm512_sub_epi32(
        _mm512_popcnt_epi32(_mm512_and_si512(y, high)),
        _mm512_srai_epi32(
            _mm512_add_epi32(_mm512_popcnt_epi32(_mm512_xor_si512(y, prefix)), offset), 1));
    if (AnyDead) demand = _mm512_sub_epi32(demand, _mm512_popcnt_epi32(_mm512_and_si512(y, deadV)));
    const __m512i held = _mm512_and_si512(y, open);
    const __m512i heldCount = _mm512_popcnt_epi32(held);
    const __mmask16 wants = _mm512_mask_cmpgt_epi32_mask(valid, demand, zero);
    const __mmask16 unmet =
        _mm512_cmpgt_epi32_mask(demand, need) | _mm512_cmpgt_epi32_mask(demand, heldCount);
    if ((wants & unmet) != 0) return -1;
    StoreKept(positions + count, wants, held);
    StoreKept(wanted + count, wants, demand);
    // The grade 63 * demand / |held|, exact in single precision: a quotient of numbers this
    // small lies at least 1/32 from the next integer.
    const __m512 ratio = _mm512_div_ps(_mm512_cvtepi32_ps(_mm512_mullo_epi32(demand, scale)),
                                       _mm512_cvtepi32_ps(_mm512_max_epi32(heldCount, one)));
    const __m512i grade = _mm512_maskz_compress_epi32(wants, _mm512_cvttps_epi32(ratio));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(gradeBytes + count), _mm512_cvtepi32_epi8(grade));
    count += static_cast<std::uint32_t>(_mm_popcnt_u32(wants));
  }
  // The cut reads whole vectors: what lies past the last grade counts as grade 0.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(gradeBytes + count), _mm256_setzero_si256());
  return static_cast<std::int32_t>(count);
}

std::int32_t ScanLeftOutWords16(const std::uint32_t* in, std::uint32_t n,
                                          const NodeShape& node, std::uint32_t dead,
                                          std::uint32_t open, std::int32_t need,
                                          std::uint32_t* positions, std::uint32_t* wanted,
                                          std::uint32_t* grades) {
  return dead != 0
             ? ScanLeftOutWordsAs<true>(in, n, node, dead, open, need, positions, wanted, grades)
             : ScanLeftOutWordsAs<false>(in, n, node, dead, open, need, positions, wanted, grades);
}

// How many of the grades (bytes, zeros past the last one) are at least `least`, 1 to 63.
std::uint32_t GradesFrom(const std::uint8_t* grades, std::uint32_t count,
                                   std::uint32_t least) {
  const __m512i below = _mm512_set1_epi8(static_cast<char>(least - 1));
  std::uint32_t from = 0;
  for (std::uint32_t i = 0; i < count; i += 64) {
    const __m512i g = _mm512_maskz_loadu_epi8(TailMask64(count - i), grades + i);
    from += static_cast<std::uint32_t>(_mm_popcnt_u64(_mm512_cmpgt_epu8_mask(g, below)));
  }
  return from;
}

// The same words as the AVX2 cut: its grade found by halving the range with a count of those
// at least so high, then every word above it and the first ones at it, 64 grades a step.
std::uint32_t KeepMostDemanding16(std::uint32_t* positions, std::uint32_t* wanted,
                                            const std::uint32_t* grades, std::uint32_t count,
                                            std::uint32_t maxWords) {
  if (count <= maxWords) return count;
  const auto* gradeBytes = reinterpret_cast<const std::uint8_t*>(grades);
  std::uint32_t above = 0;
  const std::uint32_t low = HalveToCut(maxWords, above, [&](std::uint32_t mid) {
    return GradesFrom(gradeBytes, count, mid);
  });
  const __m512i cut = _mm512_set1_epi8(static_cast<char>(low));
  std::uint32_t room = maxWords - above;
  std::uint32_t kept = 0;
  // The store of a step ends within the words it has read, so nothing unread is overwritten.
  for (std::uint32_t i = 0; i < count && kept < maxWords; i += 64) {
    const __mmask64 valid = TailMask64(count - i);
    const __m512i g = _mm512_maskz_loadu_epi8(valid, gradeBytes + i);
    std::uint64_t at = _mm512_mask_cmpeq_epu8_mask(valid, g, cut);
    const auto atCount = static_cast<std::uint32_t>(_mm_popcnt_u64(at));
    if (atCount <= room) {
      room -= atCount;
    } else {
      // The first `room` of them.
      at = _pdep_u64(room == 0 ? 0 : ~std::uint64_t{0} >> (64 - room), at);
      room = 0;
    }
    const std::uint64_t keep = _mm512_cmpgt_epu8_mask(g, cut) | at;
    for (std::uint32_t k = 0; k < 64 && i + k < count; k += 16) {
      const auto sixteen = static_cast<__mmask16>(keep >> k);
      const __mmask16 there = TailMask(count - i - k);
      const __m512i held = _mm512_maskz_loadu_epi32(there, positions + i + k);
      const __m512i demand = _mm512_maskz_loadu_epi32(there, wanted + i + k);
      StoreKept(positions + kept, sixteen, held);
      kept += StoreKept(wanted + kept, sixteen, demand);
    }
  }
  return kept;
}

// Four vectors of sixteen bytes as one.
inline __m512i Join(const __m128i* parts) {
  __m512i v = _mm512_castsi128_si512(parts[0]);
  v = _mm512_inserti32x4(v, parts[1], 1);
  v = _mm512_inserti32x4(v, parts[2], 2);
  return _mm512_inserti32x4(v, parts[3], 3);
}

// The words of a test as bytes, 64 words a vector: each byte of their positions, their demand
// and their spare positions; then each bit set from one compare of those bytes.
template <class WordBits>
void AddLeftOutWords16(const std::uint32_t* positions, const std::uint32_t* wanted,
                                 std::uint32_t count, LeftOutProblem<WordBits>& p) {
  if (count == 0) {
    ClearHolders(p);
    return;
  }
  constexpr std::uint32_t MaxBlocks = WordSetSize<WordBits> / 64;
  const std::uint32_t blocks = (count + 63) / 64;
  __m512i planes[4][MaxBlocks], demand[MaxBlocks], spare[MaxBlocks];
  for (std::uint32_t k = 0; k < blocks; ++k) {
    __m128i parts[4][4], d[4], s[4];
    for (std::uint32_t c = 0; c < 4; ++c) {
      // Lanes past the end load as zero: no positions, no demand, no slack.
      const std::uint32_t from = 64 * k + 16 * c;
      const __mmask16 there = from < count ? TailMask(count - from) : 0;
      const __m512i held = _mm512_maskz_loadu_epi32(there, positions + from);
      const __m512i want = _mm512_maskz_loadu_epi32(there, wanted + from);
      for (std::uint32_t b = 0; b < 4; ++b) {
        parts[b][c] = _mm512_cvtepi32_epi8(_mm512_srli_epi32(held, 8 * b));
      }
      d[c] = _mm512_cvtepi32_epi8(want);
      s[c] = _mm512_cvtepi32_epi8(_mm512_sub_epi32(_mm512_popcnt_epi32(held), want));
    }
    for (std::uint32_t b = 0; b < 4; ++b) planes[b][k] = Join(parts[b]);
    demand[k] = Join(d);
    spare[k] = Join(s);
  }
  std::copy(positions, positions + std::min(count, WordSetSize<WordBits>), p.words.positionsOf);
  const auto setOf = [&](auto&& laneOf) {
    std::uint64_t lanes[MaxExactWords / 64] = {};
    for (std::uint32_t k = 0; k < blocks; ++k) lanes[k] = laneOf(k);
    return FromLanes<WordBits>(lanes);
  };
  for (std::int32_t j = 1; j <= p.need; ++j) {
    const __m512i below = _mm512_set1_epi8(static_cast<char>(j - 1));
    p.demands.demand[j] =
        setOf([&](std::uint32_t k) { return _mm512_cmpgt_epi8_mask(demand[k], below); });
  }
  for (std::int32_t j = 1; j <= SlackLevels; ++j) {
    const __m512i below = _mm512_set1_epi8(static_cast<char>(j - 1));
    p.demands.slack[j] =
        setOf([&](std::uint32_t k) { return _mm512_cmpgt_epi8_mask(spare[k], below); });
  }
  // Every word of the test holds an open position.
  const int top = 31 - std::countl_zero(p.open);
  for (int q = std::countr_zero(p.open); q <= top; ++q) {
    const __m512i bit = _mm512_set1_epi8(static_cast<char>(1u << (q % 8)));
    p.words.holders[q] = setOf(
        [&](std::uint32_t k) { return _mm512_test_epi8_mask(planes[q / 8][k], bit); });
  }
}

LeftOutVerdict LeftOutOpen(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                           std::uint32_t dead, std::uint32_t excludable,
                           const LeftOutLimits& limits, std::uint32_t* scratch) {
  return SolveLeftOut(in, n, node, dead, excludable, limits, scratch, ScanLeftOutWords16,
                      KeepMostDemanding16, [](auto&&... a) { AddLeftOutWords16(a...); });
}

}  // namespace cdist::kernels::avx512

CD_TARGET_END

namespace cdist {

const KernelOps& Avx512Kernel() {
  // Chosen only where the CPU has AVX2 as well.
  using kernels::avx512::L;
  static const KernelOps ops{Kernel::Avx512,
                             "avx512",
                             kernels::Filter<L>,
                             kernels::KeepFilter<L>,
                             kernels::OpenPositions<L>,
                             kernels::Covered<L>,
                             kernels::avx512::LeftOutOpen,
                             kernels::AnyCloser<L>,
                             kernels::PairDistances<L>,
                             kernels::SplitFilter<L>};
  return ops;
}

}  // namespace cdist
