// @brief The AVX-512 kernel: sixteen words per step, VPOPCNTD and compresses.
// GCC 12 warns about the undefined vectors inside its own AVX-512 intrinsics.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>

#include <bit>
#include <cstring>

#include "search/kernels/isa.h"
#include "search/kernels/target.h"

// With the AVX2 kernel's sets too: the exact test's word sets test emptiness with them, and
// the kernel runs only where the CPU has both.
#define CD_AVX512 \
  __attribute__((target("avx512f,avx512bw,avx512vpopcntdq,avx2,popcnt,bmi,bmi2,lzcnt")))

namespace cdist {

namespace {

CD_AVX512 inline __mmask16 TailMask(std::uint32_t left) {
  return static_cast<__mmask16>(left >= 16 ? 0xFFFFu : (1u << left) - 1u);
}

CD_AVX512 inline __mmask64 TailMask64(std::uint32_t left) {
  return left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1u;
}

CD_AVX512 inline std::int32_t BitCount(std::uint32_t v) {
  return static_cast<std::int32_t>(_mm_popcnt_u32(v));
}

}  // namespace
}  // namespace cdist

// The exact test, compiled for this instruction set.
CD_TARGET_BEGIN("avx512f,avx512bw,avx512vpopcntdq,avx2,popcnt,bmi,bmi2,lzcnt")
#define CD_WORD_SETS_AVX2 1
// Its parts for this instruction set: the positions that every word of a set holds, and the
// last three or four positions tested set by set.
#define CD_EXACT_TEST_AVX512 1
#include "search/kernels/leftout.h"
#undef CD_EXACT_TEST_AVX512
#undef CD_WORD_SETS_AVX2
CD_TARGET_END

namespace cdist {
namespace {

// The lane with the largest gain, as (gain, word); gains of 0 or less count as none.
CD_AVX512 inline void BestLane(__m512i gains, __m512i words, std::int32_t& gain,
                               std::uint32_t& word) {
  gain = _mm512_reduce_max_epi32(gains);
  if (gain <= 0) {
    gain = 0;
    word = 0;
    return;
  }
  const __mmask16 at = _mm512_cmpeq_epi32_mask(gains, _mm512_set1_epi32(gain));
  word = static_cast<std::uint32_t>(
      _mm_cvtsi128_si32(_mm512_castsi512_si128(_mm512_maskz_compress_epi32(at, words))));
}

// The kept lanes of `y` to `out`, lowest first; returns how many. The compress stays in a
// register: its store form is slow on some CPUs.
CD_AVX512 inline std::uint32_t StoreKept(std::uint32_t* out, __mmask16 keep, __m512i y) {
  const auto count = static_cast<std::uint32_t>(_mm_popcnt_u32(keep));
  _mm512_mask_storeu_epi32(out, static_cast<__mmask16>((1u << count) - 1u),
                           _mm512_maskz_compress_epi32(keep, y));
  return count;
}

// Tests: the killer and the tight words. Later: the words that the later children's node
// keeps (`later`: the node's parent with the positions from the next child on) go, in place,
// to the front of `laterOut` as well; Gap where that node lacks some of the node's free
// positions.
template <bool Tests, bool Later = false, bool Gap = false>
CD_AVX512 FilterResult FilterAs(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                                std::uint32_t* out, const NodeShape* later = nullptr,
                                std::uint32_t* laterOut = nullptr,
                                std::uint32_t* laterKept = nullptr) {
  const __m512i prefix = _mm512_set1_epi32(static_cast<int>(node.prefix));
  const __m512i high = _mm512_set1_epi32(static_cast<int>(node.high));
  const __m512i remaining = _mm512_set1_epi32(node.remaining);
  const __m512i freeCount = _mm512_set1_epi32(node.freeCount);
  const __m512i distance = _mm512_set1_epi32(node.distance);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i killsChild = _mm512_set1_epi32(node.distance - node.remaining + 2);
  const __m512i tightLimit = _mm512_set1_epi32(node.distance + 2);
  __m512i dead = zero;
  __m512i excludable = _mm512_set1_epi32(-1);
  std::uint32_t kept = 0;
  // The parent's prefix lacks the node's last position, which a word holds or not.
  const int last = Later ? 31 - std::countl_zero(node.prefix) : 0;
  const __m512i laterGap =
      Later ? _mm512_set1_epi32(static_cast<int>(node.high & ~later->high)) : zero;
  const __m512i laterRemaining = Later ? _mm512_set1_epi32(later->remaining) : zero;
  std::uint32_t keptLater = 0;
  for (std::uint32_t i = 0; i < n; i += 16) {
    // The last step reads only the words that are there.
    const __mmask16 valid = TailMask(n - i);
    const __m512i y = _mm512_maskz_loadu_epi32(valid, in + i);
    const __m512i dist = _mm512_popcnt_epi32(_mm512_xor_si512(y, prefix));
    const __m512i h = _mm512_popcnt_epi32(_mm512_and_si512(y, high));
    const __m512i base = _mm512_add_epi32(dist, remaining);
    if constexpr (Tests) {
      const __m512i spare = _mm512_sub_epi32(_mm512_add_epi32(h, remaining), freeCount);
      const __m512i forced = _mm512_max_epi32(zero, spare);
      const __m512i farthest = _mm512_sub_epi32(base, _mm512_slli_epi32(forced, 1));
      const __mmask16 kill = _mm512_mask_cmplt_epi32_mask(valid, farthest, distance);
      if (kill != 0) {
        std::uint32_t killer = i + static_cast<std::uint32_t>(__builtin_ctz(kill));
        if constexpr (Later) {
          // The words from this step on stay, unsplit, after those kept so far.
          if (keptLater != i) {
            std::memmove(laterOut + keptLater, in + i, (n - i) * sizeof(std::uint32_t));
          }
          killer = keptLater + (killer - i);
          *laterKept = keptLater + (n - i);
        }
        return {0, killer, 0};
      }
      // Tight: the leaves that y lets through take every free position outside y.
      const __mmask16 tight = _mm512_mask_cmplt_epi32_mask(valid, farthest, tightLimit) &
                              _mm512_cmpge_epi32_mask(spare, zero);
      excludable = _mm512_mask_and_epi32(excludable, tight, excludable, y);
    }
    dead = _mm512_mask_or_epi32(dead, _mm512_mask_cmplt_epi32_mask(valid, dist, killsChild),
                                dead, y);
    const __m512i nearest =
        _mm512_sub_epi32(base, _mm512_slli_epi32(_mm512_min_epi32(h, remaining), 1));
    const __mmask16 keep = _mm512_mask_cmplt_epi32_mask(valid, nearest, distance);
    kept += StoreKept(out + kept, keep, y);
    if constexpr (Later) {
      const __m512i holdsLast =
          _mm512_and_si512(_mm512_srli_epi32(y, static_cast<unsigned>(last)), _mm512_set1_epi32(1));
      const __m512i distLater = _mm512_add_epi32(_mm512_sub_epi32(dist, _mm512_set1_epi32(1)),
                                                 _mm512_slli_epi32(holdsLast, 1));
      const __m512i hLater =
          Gap ? _mm512_sub_epi32(h, _mm512_popcnt_epi32(_mm512_and_si512(y, laterGap))) : h;
      const __m512i nearestLater =
          _mm512_sub_epi32(_mm512_add_epi32(distLater, laterRemaining),
                           _mm512_slli_epi32(_mm512_min_epi32(hLater, laterRemaining), 1));
      const __mmask16 keepLater = _mm512_mask_cmplt_epi32_mask(valid, nearestLater, distance);
      // In place: the store ends within the words this step has read.
      keptLater += StoreKept(laterOut + keptLater, keepLater, y);
    }
  }
  if constexpr (Later) *laterKept = keptLater;
  return {kept, NoKiller, static_cast<std::uint32_t>(_mm512_reduce_or_epi32(dead)),
          static_cast<std::uint32_t>(_mm512_reduce_and_epi32(excludable))};
}

CD_AVX512 FilterResult SplitFilter(std::uint32_t* words, std::uint32_t n, const NodeShape& node,
                                   std::uint32_t* out, bool full, const NodeShape& later,
                                   std::uint32_t& laterKept) {
  // The later children's node holds the child's free positions but, where children were
  // passed over, a gap before the next one.
  if ((node.high & ~later.high) != 0) {
    return full ? FilterAs<true, true, true>(words, n, node, out, &later, words, &laterKept)
                : FilterAs<false, true, true>(words, n, node, out, &later, words, &laterKept);
  }
  return full ? FilterAs<true, true>(words, n, node, out, &later, words, &laterKept)
              : FilterAs<false, true>(words, n, node, out, &later, words, &laterKept);
}

CD_AVX512 FilterResult Filter(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                              std::uint32_t* out) {
  return FilterAs<true>(in, n, node, out);
}

CD_AVX512 FilterResult KeepFilter(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                                  std::uint32_t* out) {
  return FilterAs<false>(in, n, node, out);
}

CD_AVX512 std::uint32_t OpenPositions(const std::uint32_t* in, std::uint32_t n,
                                      std::uint32_t prefix, std::uint32_t d,
                                      std::uint32_t open) {
  const std::int32_t limit = static_cast<std::int32_t>(d);
  const __m512i prefixV = _mm512_set1_epi32(static_cast<int>(prefix));
  const __m512i closesAll = _mm512_set1_epi32(limit - 1);
  const __m512i closesSome = _mm512_set1_epi32(limit + 1);
  __m512i still = _mm512_set1_epi32(-1);
  for (std::uint32_t i = 0; i < n; i += 16) {
    const __mmask16 valid = TailMask(n - i);
    const __m512i y = _mm512_maskz_loadu_epi32(valid, in + i);
    const __m512i dist = _mm512_popcnt_epi32(_mm512_xor_si512(y, prefixV));
    if (_mm512_mask_cmplt_epi32_mask(valid, dist, closesAll) != 0) return 0;
    const __mmask16 near = _mm512_mask_cmplt_epi32_mask(valid, dist, closesSome);
    still = _mm512_mask_andnot_epi32(still, near, y, still);
  }
  return open & static_cast<std::uint32_t>(_mm512_reduce_and_epi32(still));
}

CD_AVX512 bool Covered(const std::uint32_t* in, std::uint32_t n, std::uint32_t prefix,
                       std::uint32_t alive, std::int32_t spent, std::int32_t remaining,
                       std::int32_t d, std::uint32_t rounds) {
  const __m512i prefixV = _mm512_set1_epi32(static_cast<int>(prefix));
  const __m512i costOffset = _mm512_set1_epi32(remaining - d);
  std::int32_t allowed = spent + static_cast<std::int32_t>(_mm_popcnt_u32(alive));
  for (std::uint32_t round = 0; round < rounds && allowed >= remaining; ++round) {
    const __m512i aliveV = _mm512_set1_epi32(static_cast<int>(alive));
    __m512i bestGain = _mm512_setzero_si512();
    __m512i bestWord = _mm512_setzero_si512();
    for (std::uint32_t i = 0; i < n; i += 16) {
      const __mmask16 valid = TailMask(n - i);
      const __m512i y = _mm512_maskz_loadu_epi32(valid, in + i);
      const __m512i cost = _mm512_srai_epi32(
          _mm512_add_epi32(_mm512_popcnt_epi32(_mm512_xor_si512(y, prefixV)), costOffset), 1);
      const __m512i gain =
          _mm512_sub_epi32(_mm512_popcnt_epi32(_mm512_and_si512(y, aliveV)), cost);
      const __mmask16 better = _mm512_mask_cmpgt_epi32_mask(valid, gain, bestGain);
      bestGain = _mm512_mask_mov_epi32(bestGain, better, gain);
      bestWord = _mm512_mask_mov_epi32(bestWord, better, y);
    }
    std::int32_t best = 0;
    std::uint32_t word = 0;
    BestLane(bestGain, bestWord, best, word);
    if (best <= 0) return false;
    alive &= ~word;
    allowed -= best;
  }
  return allowed < remaining;
}

CD_AVX512 bool AnyCloser(const std::uint32_t* in, std::uint32_t n, std::uint32_t x,
                         std::uint32_t d) {
  const __m512i xV = _mm512_set1_epi32(static_cast<int>(x));
  const __m512i limit = _mm512_set1_epi32(static_cast<int>(d));
  for (std::uint32_t end = n; end > 0;) {
    const std::uint32_t step = end >= 16 ? 16 : end;
    const __mmask16 valid = TailMask(step);
    const __m512i y = _mm512_maskz_loadu_epi32(valid, in + end - step);
    if (_mm512_mask_cmplt_epu32_mask(valid, _mm512_popcnt_epi32(_mm512_xor_si512(y, xV)), limit)) {
      return true;
    }
    end -= step;
  }
  return false;
}

// Sixteen distances per step, each lane counting into a table of its own.
CD_AVX512 std::uint32_t PairDistances(std::uint32_t x, const std::uint32_t* in, std::uint32_t n,
                                      std::uint32_t* counts) {
  alignas(64) std::uint32_t dist[16];
  std::uint32_t part[16][33] = {};
  const __m512i xV = _mm512_set1_epi32(static_cast<int>(x));
  const __m512i one = _mm512_set1_epi32(1);
  __m512i least = _mm512_set1_epi32(-1);  // distance - 1: a distance of 0 wraps to the top
  for (std::uint32_t i = 0; i < n; i += 16) {
    const std::uint32_t lanes = n - i < 16 ? n - i : 16;
    const __mmask16 valid = TailMask(lanes);
    const __m512i y = _mm512_maskz_loadu_epi32(valid, in + i);
    const __m512i d = _mm512_popcnt_epi32(_mm512_xor_si512(y, xV));
    least = _mm512_mask_min_epu32(least, valid, least, _mm512_sub_epi32(d, one));
    _mm512_store_si512(dist, d);
    for (std::uint32_t k = 0; k < lanes; ++k) ++part[k][dist[k]];
  }
  const auto smallest = static_cast<std::uint32_t>(_mm512_reduce_min_epu32(least));
  for (std::uint32_t k = 0; k < 33; ++k) {
    std::uint32_t sum = 0;
    for (std::uint32_t lane = 0; lane < 16; ++lane) sum += part[lane][k];
    counts[k] += sum;
  }
  return smallest == 0xFFFFFFFFu ? PairDistanceNone : smallest + 1;
}

// The words that demand something, sixteen a step, kept ones moved to the front; their grades
// as bytes.
template <bool AnyDead>
CD_AVX512 std::int32_t ScanLeftOutWordsAs(const std::uint32_t* in, std::uint32_t n,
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

CD_AVX512 std::int32_t ScanLeftOutWords16(const std::uint32_t* in, std::uint32_t n,
                                          const NodeShape& node, std::uint32_t dead,
                                          std::uint32_t open, std::int32_t need,
                                          std::uint32_t* positions, std::uint32_t* wanted,
                                          std::uint32_t* grades) {
  return dead != 0
             ? ScanLeftOutWordsAs<true>(in, n, node, dead, open, need, positions, wanted, grades)
             : ScanLeftOutWordsAs<false>(in, n, node, dead, open, need, positions, wanted, grades);
}

// How many of the grades (bytes, zeros past the last one) are at least `least`, 1 to 63.
CD_AVX512 std::uint32_t GradesFrom(const std::uint8_t* grades, std::uint32_t count,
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
CD_AVX512 std::uint32_t KeepMostDemanding16(std::uint32_t* positions, std::uint32_t* wanted,
                                            const std::uint32_t* grades, std::uint32_t count,
                                            std::uint32_t maxWords) {
  if (count <= maxWords) return count;
  const auto* gradeBytes = reinterpret_cast<const std::uint8_t*>(grades);
  std::uint32_t above = 0;
  const std::uint32_t low = HalveToCut(maxWords, above, [&](std::uint32_t mid) CD_AVX512 {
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
CD_AVX512 inline __m512i Join(const __m128i* parts) {
  __m512i v = _mm512_castsi128_si512(parts[0]);
  v = _mm512_inserti32x4(v, parts[1], 1);
  v = _mm512_inserti32x4(v, parts[2], 2);
  return _mm512_inserti32x4(v, parts[3], 3);
}

// The words of a test as bytes, 64 words a vector: each byte of their positions, their demand
// and their spare positions; then each bit set from one compare of those bytes.
template <class WordBits>
CD_AVX512 void AddLeftOutWords16(const std::uint32_t* positions, const std::uint32_t* wanted,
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
  const auto setOf = [&](auto&& laneOf) CD_AVX512 {
    std::uint64_t lanes[MaxExactWords / 64] = {};
    for (std::uint32_t k = 0; k < blocks; ++k) lanes[k] = laneOf(k);
    return FromLanes<WordBits>(lanes);
  };
  for (std::int32_t j = 1; j <= p.need; ++j) {
    const __m512i below = _mm512_set1_epi8(static_cast<char>(j - 1));
    p.demands.demand[j] =
        setOf([&](std::uint32_t k) CD_AVX512 { return _mm512_cmpgt_epi8_mask(demand[k], below); });
  }
  for (std::int32_t j = 1; j <= SlackLevels; ++j) {
    const __m512i below = _mm512_set1_epi8(static_cast<char>(j - 1));
    p.demands.slack[j] =
        setOf([&](std::uint32_t k) CD_AVX512 { return _mm512_cmpgt_epi8_mask(spare[k], below); });
  }
  // Every word of the test holds an open position.
  const int top = 31 - std::countl_zero(p.open);
  for (int q = std::countr_zero(p.open); q <= top; ++q) {
    const __m512i bit = _mm512_set1_epi8(static_cast<char>(1u << (q % 8)));
    p.words.holders[q] = setOf(
        [&](std::uint32_t k) CD_AVX512 { return _mm512_test_epi8_mask(planes[q / 8][k], bit); });
  }
}

LeftOutVerdict LeftOutOpen(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                           std::uint32_t dead, std::uint32_t excludable,
                           const LeftOutLimits& limits, std::uint32_t* scratch) {
  return SolveLeftOut(in, n, node, dead, excludable, limits, scratch, ScanLeftOutWords16,
                      KeepMostDemanding16, [](auto&&... a) CD_AVX512 { AddLeftOutWords16(a...); });
}

}  // namespace

const KernelOps& Avx512Kernel() {
  // Chosen only where the CPU has AVX2 as well (CD_AVX512).
  static const KernelOps ops{Kernel::Avx512, "avx512",    Filter,    KeepFilter,    OpenPositions,
                             Covered,        LeftOutOpen, AnyCloser, PairDistances, SplitFilter};
  return ops;
}

}  // namespace cdist
