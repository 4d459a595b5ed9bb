// @brief The AVX2 kernel: the list operations over eight words a step (lanes_avx2.h), and the
// exact test's own scan, cut and add of its words.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "search/kernels/isa.h"
#include "search/kernels/target.h"

CD_TARGET_BEGIN("avx2,popcnt,bmi,bmi2,lzcnt")

#include "search/kernels/lanes_avx2.h"
#include "search/kernels/listops.h"

namespace cdist {
namespace {

inline std::int32_t BitCount(std::uint32_t v) { return kernels::avx2::Lanes::CountBits(v); }

}  // namespace
}  // namespace cdist

// The large word sets test emptiness with one instruction.
#define CD_WORD_SETS_AVX2 1
#include "search/kernels/leftout.h"
#undef CD_WORD_SETS_AVX2

namespace cdist::kernels::avx2 {

using L = Lanes;

inline __m256i BitCount32(__m256i v) { return Lanes::BitCount(v); }

inline std::uint32_t LaneMask(__m256i v) { return Lanes::Bits(v); }

inline __m256i ValidLanes(std::uint32_t left) { return Lanes::Valid(left); }

// The lanes below `left`; nothing past the end is read.
inline __m256i Load(const std::uint32_t* in, std::uint32_t left) {
  if (left >= 8) return Lanes::Load(in);
  return Lanes::LoadValid(in, ValidLanes(left));
}

// Eight words per step, kept ones moved to the front as by the filter. The grades go into
// their buffer as bytes, which the cut reads 32 at a time. Without dead positions a word's
// demand needs no count of them.
template <bool AnyDead>
std::int32_t ScanLeftOutWordsAs(const std::uint32_t* in, std::uint32_t n,
                                        const NodeShape& node, std::uint32_t dead,
                                        std::uint32_t openPositions, std::int32_t needed,
                                        std::uint32_t* positions, std::uint32_t* wanted,
                                        std::uint32_t* grades) {
  const __m256i prefix = _mm256_set1_epi32(static_cast<int>(node.prefix));
  const __m256i high = _mm256_set1_epi32(static_cast<int>(node.high));
  const __m256i deadV = _mm256_set1_epi32(static_cast<int>(dead));
  const __m256i open = _mm256_set1_epi32(static_cast<int>(openPositions));
  const __m256i offset = _mm256_set1_epi32(node.remaining - node.distance);
  const __m256i need = _mm256_set1_epi32(needed);
  const __m256i zero = _mm256_setzero_si256();
  // Byte 0 of each 32-bit lane to the front of its half.
  const __m256i lowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, 0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1);
  auto* gradeBytes = reinterpret_cast<std::uint8_t*>(grades);
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < n; i += 8) {
    const __m256i valid = ValidLanes(n - i);
    const __m256i y = Load(in + i, n - i);
    __m256i demand = _mm256_sub_epi32(
        BitCount32(_mm256_and_si256(y, high)),
        _mm256_srai_epi32(_mm256_add_epi32(BitCount32(_mm256_xor_si256(y, prefix)), offset), 1));
    if (AnyDead) demand = _mm256_sub_epi32(demand, BitCount32(_mm256_and_si256(y, deadV)));
    const __m256i held = _mm256_and_si256(y, open);
    const __m256i heldCount = BitCount32(held);
    const __m256i wants = _mm256_and_si256(valid, _mm256_cmpgt_epi32(demand, zero));
    const __m256i unmet = _mm256_or_si256(_mm256_cmpgt_epi32(demand, need),
                                          _mm256_cmpgt_epi32(demand, heldCount));
    if (LaneMask(_mm256_and_si256(wants, unmet)) != 0) return -1;
    const std::uint32_t keep = LaneMask(wants);
    const __m128i order = _mm_cvtsi64_si128(static_cast<long long>(CompressTable[keep]));
    const __m256i lanes = _mm256_cvtepu8_epi32(order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(positions + count),
                        _mm256_permutevar8x32_epi32(held, lanes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(wanted + count),
                        _mm256_permutevar8x32_epi32(demand, lanes));
    // The grade 63 * demand / |held|, exact in single precision: a quotient of numbers this
    // small lies at least 1/32 from the next integer.
    const __m256 ratio =
        _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(demand, _mm256_set1_epi32(63))),
                      _mm256_cvtepi32_ps(_mm256_max_epi32(heldCount, _mm256_set1_epi32(1))));
    const __m256i grade = _mm256_shuffle_epi8(_mm256_cvttps_epi32(ratio), lowBytes);
    const __m128i eight =
        _mm_unpacklo_epi32(_mm256_castsi256_si128(grade), _mm256_extracti128_si256(grade, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(gradeBytes + count),
                     _mm_shuffle_epi8(eight, order));
    count += static_cast<std::uint32_t>(_mm_popcnt_u32(keep));
  }
  // The cut reads whole vectors: what lies past the last grade counts as grade 0.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(gradeBytes + count), zero);
  return static_cast<std::int32_t>(count);
}

std::int32_t ScanLeftOutWords8(const std::uint32_t* in, std::uint32_t n,
                                       const NodeShape& node, std::uint32_t dead,
                                       std::uint32_t open, std::int32_t need,
                                       std::uint32_t* positions, std::uint32_t* wanted,
                                       std::uint32_t* grades) {
  return dead != 0
             ? ScanLeftOutWordsAs<true>(in, n, node, dead, open, need, positions, wanted, grades)
             : ScanLeftOutWordsAs<false>(in, n, node, dead, open, need, positions, wanted, grades);
}

// How many of the grades are at least `least` (1 to 63); the zeros past the last one count
// for none.
std::uint32_t GradesFrom(const std::uint8_t* grades, std::uint32_t count,
                                 std::int32_t least) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i below = _mm256_set1_epi8(static_cast<char>(least - 1));
  __m256i total = zero;
  for (std::uint32_t i = 0; i < count;) {
    // A byte counts up to 255 steps.
    const std::uint32_t end = count - i > 255 * 32 ? i + 255 * 32 : count;
    __m256i counts = zero;
    for (; i < end; i += 32) {
      const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(grades + i));
      counts = _mm256_sub_epi8(counts, _mm256_cmpgt_epi8(g, below));
    }
    total = _mm256_add_epi64(total, _mm256_sad_epu8(counts, zero));
  }
  const __m128i half =
      _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half) + _mm_extract_epi32(half, 2));
}

// The grades above the cut and the first `room` ones at it, of the 32 from `i`, as a mask;
// `room` loses those taken.
inline std::uint32_t KeptOf32(const std::uint8_t* grades, std::uint32_t i,
                                      std::uint32_t count, std::uint32_t cutGrade,
                                      std::uint32_t& room) {
  const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(grades + i));
  const __m256i cut = _mm256_set1_epi8(static_cast<char>(cutGrade));
  const std::uint32_t valid = count - i >= 32 ? 0xFFFFFFFFu : (1u << (count - i)) - 1u;
  const auto above = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(g, cut)));
  const __m256i equal = _mm256_cmpeq_epi8(g, cut);
  auto at = static_cast<std::uint32_t>(_mm256_movemask_epi8(equal)) & valid;
  const auto atCount = static_cast<std::uint32_t>(_mm_popcnt_u32(at));
  if (atCount <= room) {
    room -= atCount;
    return above | at;
  }
  // Each one's rank among them, by a running sum over the bytes: within each half, then the
  // low half's total added to the high half.
  __m256i rank = _mm256_and_si256(equal, _mm256_set1_epi8(1));
  rank = _mm256_add_epi8(rank, _mm256_slli_si256(rank, 1));
  rank = _mm256_add_epi8(rank, _mm256_slli_si256(rank, 2));
  rank = _mm256_add_epi8(rank, _mm256_slli_si256(rank, 4));
  rank = _mm256_add_epi8(rank, _mm256_slli_si256(rank, 8));
  const __m256i lowTotal = _mm256_shuffle_epi8(rank, _mm256_set1_epi8(15));
  rank = _mm256_add_epi8(rank, _mm256_permute2x128_si256(lowTotal, lowTotal, 0x08));
  const __m256i first = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(room + 1)), rank);
  at &= static_cast<std::uint32_t>(_mm256_movemask_epi8(first));
  room = 0;
  return above | at;
}

// The same words as KeepMostDemanding, its cut found by halving the grades' range with a count
// of those at least so high, 32 a step, instead of a histogram. Eight words per step, kept
// ones moved to the front as by the filter. The store of a step ends within the words it has
// loaded, so nothing unread is overwritten.
std::uint32_t KeepMostDemanding8(std::uint32_t* positions, std::uint32_t* wanted,
                                         const std::uint32_t* grades, std::uint32_t count,
                                         std::uint32_t maxWords) {
  if (count <= maxWords) return count;
  const auto* gradeBytes = reinterpret_cast<const std::uint8_t*>(grades);
  std::uint32_t above = 0;
  const std::uint32_t low = HalveToCut(maxWords, above, [&](std::uint32_t mid) {
    return GradesFrom(gradeBytes, count, static_cast<std::int32_t>(mid));
  });
  // Every word above the cut's grade, and of its grade the first that fill the rest.
  std::uint32_t room = maxWords - above;
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < count && kept < maxWords; i += 32) {
    const std::uint32_t keep = KeptOf32(gradeBytes, i, count, low, room);
    for (std::uint32_t k = 0; k < 32 && i + k < count; k += 8) {
      const std::uint32_t eight = (keep >> k) & 0xFFu;
      const __m256i order =
          _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(CompressTable[eight])));
      const __m256i held = Load(positions + i + k, count - i - k);
      const __m256i demand = Load(wanted + i + k, count - i - k);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(positions + kept),
                          _mm256_permutevar8x32_epi32(held, order));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(wanted + kept),
                          _mm256_permutevar8x32_epi32(demand, order));
      kept += static_cast<std::uint32_t>(_mm_popcnt_u32(eight));
    }
  }
  return kept;
}

// The words of a test as bytes: plane b holds byte b of each word's positions; also each
// word's demand and its spare positions (those it holds less its demand).
struct WordBytes {
  alignas(32) std::uint8_t planes[4][MaxExactWords];
  alignas(32) std::uint8_t demand[MaxExactWords];
  alignas(32) std::uint8_t spare[MaxExactWords];
};

// The bytes of four vectors of 32-bit lanes (eight words each) in the words' order.
inline __m256i PackBytes(const __m256i* v) {
  const __m256i words = _mm256_packs_epi16(_mm256_packs_epi32(v[0], v[1]),
                                           _mm256_packs_epi32(v[2], v[3]));
  return _mm256_permutevar8x32_epi32(words, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

inline __m256i ByteCounts(__m256i v) {
  const __m256i nibbleCounts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                                0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low4 = _mm256_set1_epi8(0x0F);
  return _mm256_add_epi8(_mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(v, low4)),
                         _mm256_shuffle_epi8(nibbleCounts,
                                             _mm256_and_si256(_mm256_srli_epi16(v, 4), low4)));
}

// Words at .. at + 31 into their bytes: a transpose of their four bytes by shuffles.
inline void SplitWords(const std::uint32_t* positions, const std::uint32_t* wanted,
                               std::uint32_t at, std::uint32_t count, WordBytes& bytes) {
  // Lanes past the end load as zero: no positions, no demand, no slack.
  __m256i held[4], demand[4];
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::uint32_t from = at + 8 * k;
    held[k] = from < count ? Load(positions + from, count - from) : _mm256_setzero_si256();
    demand[k] = from < count ? Load(wanted + from, count - from) : _mm256_setzero_si256();
  }
  // Each half's four words to byte-major order, then the halves' byte b side by side.
  const __m256i byteMajor = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                             0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m256i halves = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  __m256i s[4];
  for (std::uint32_t k = 0; k < 4; ++k) {
    s[k] = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(held[k], byteMajor), halves);
  }
  // s[k] holds byte b of words 8k .. 8k + 7 in its 64-bit lane b.
  const __m256i low01 = _mm256_unpacklo_epi64(s[0], s[1]);
  const __m256i high01 = _mm256_unpackhi_epi64(s[0], s[1]);
  const __m256i low23 = _mm256_unpacklo_epi64(s[2], s[3]);
  const __m256i high23 = _mm256_unpackhi_epi64(s[2], s[3]);
  const __m256i plane[4] = {_mm256_permute2x128_si256(low01, low23, 0x20),
                            _mm256_permute2x128_si256(high01, high23, 0x20),
                            _mm256_permute2x128_si256(low01, low23, 0x31),
                            _mm256_permute2x128_si256(high01, high23, 0x31)};
  __m256i held8 = _mm256_setzero_si256();
  for (std::uint32_t b = 0; b < 4; ++b) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes.planes[b] + at), plane[b]);
    held8 = _mm256_add_epi8(held8, ByteCounts(plane[b]));
  }
  const __m256i demand8 = PackBytes(demand);
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes.demand + at), demand8);
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes.spare + at),
                     _mm256_sub_epi8(held8, demand8));
}

// The set of the words with bit 7 of their byte set, 32 words a vector, `blocks` vectors.
template <class WordBits>
inline WordBits SignBits(const __m256i* bytes, std::uint32_t blocks) {
  std::uint64_t lanes[MaxExactWords / 64] = {};
  for (std::uint32_t k = 0; k < blocks; ++k) {
    lanes[k / 2] |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                        _mm256_movemask_epi8(bytes[k])))
                    << (32 * (k % 2));
  }
  return FromLanes<WordBits>(lanes);
}

// The set of the words whose byte (of v, 32 words a vector, `blocks` vectors) exceeds `limit`.
template <class WordBits>
inline WordBits Above(const std::uint8_t* v, std::uint32_t blocks, std::int32_t limit) {
  const __m256i l = _mm256_set1_epi8(static_cast<char>(limit));
  __m256i over[MaxExactWords / 32];
  for (std::uint32_t k = 0; k < blocks; ++k) {
    over[k] = _mm256_cmpgt_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(v + 32 * k)), l);
  }
  return SignBits<WordBits>(over, blocks);
}

// The words' bytes first, then each bit set from the sign bits of 32 bytes at a time.
template <class WordBits>
void AddLeftOutWords8(const std::uint32_t* positions, const std::uint32_t* wanted,
                              std::uint32_t count, LeftOutProblem<WordBits>& p) {
  if (count == 0) {
    ClearHolders(p);
    return;
  }
  const std::uint32_t blocks = (count + 31) / 32;
  WordBytes bytes;
  for (std::uint32_t k = 0; k < blocks; ++k) SplitWords(positions, wanted, 32 * k, count, bytes);
  std::copy(positions, positions + count, p.words.positionsOf);
  for (std::int32_t j = 1; j <= p.need; ++j) {
    p.demands.demand[j] = Above<WordBits>(bytes.demand, blocks, j - 1);
  }
  for (std::int32_t j = 1; j <= SlackLevels; ++j) {
    p.demands.slack[j] = Above<WordBits>(bytes.spare, blocks, j - 1);
  }
  // Every word of the test holds an open position.
  const int top = 31 - std::countl_zero(p.open);
  const int bottom = std::countr_zero(p.open);
  for (int b = bottom / 8; b <= top / 8; ++b) {
    __m256i plane[MaxExactWords / 32];
    for (std::uint32_t k = 0; k < blocks; ++k) {
      plane[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes.planes[b] + 32 * k));
    }
    for (int q = std::max(bottom, 8 * b); q <= std::min(top, 8 * b + 7); ++q) {
      // Bit q % 8 of each byte to its sign bit: the shift moves no other byte's bits there.
      const __m128i shift = _mm_cvtsi32_si128(7 - q % 8);
      __m256i moved[MaxExactWords / 32];
      for (std::uint32_t k = 0; k < blocks; ++k) moved[k] = _mm256_sll_epi16(plane[k], shift);
      p.words.holders[q] = SignBits<WordBits>(moved, blocks);
    }
  }
}

LeftOutVerdict LeftOutOpen(const std::uint32_t* in, std::uint32_t n,
                                   const NodeShape& node, std::uint32_t dead,
                                   std::uint32_t excludable, const LeftOutLimits& limits,
                                   std::uint32_t* scratch) {
  return SolveLeftOut(in, n, node, dead, excludable, limits, scratch, ScanLeftOutWords8,
                      KeepMostDemanding8, [](auto&&... a) { AddLeftOutWords8(a...); });
}

}  // namespace cdist::kernels::avx2


CD_TARGET_END

namespace cdist {

const KernelOps& Avx2Kernel() {
  using kernels::avx2::L;
  static const KernelOps ops{Kernel::Avx2,
                             "avx2",
                             kernels::Filter<L>,
                             kernels::KeepFilter<L>,
                             kernels::OpenPositions<L>,
                             kernels::Covered<L>,
                             kernels::avx2::LeftOutOpen,
                             kernels::AnyCloser<L>,
                             kernels::PairDistances<L>,
                             kernels::SplitFilter<L>};
  return ops;
}

}  // namespace cdist
