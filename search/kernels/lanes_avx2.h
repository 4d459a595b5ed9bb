// @brief The lane vocabulary of AVX2: eight words a step in one 256-bit register. Included,
// with listops.h, inside avx2.cpp's target region, which alone may run it.
#pragma once

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "search/kernels/lanes_steps.h"

namespace cdist::kernels::avx2 {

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
inline constexpr std::array<std::uint64_t, 256> CompressTable = MakeCompressTable();

#define CD_LANE static inline __attribute__((always_inline))

struct Lanes {
  static constexpr std::uint32_t Width = 8;
  using Words = __m256i;
  using Counts = __m256i;  // signed 32-bit lanes
  using Mask = __m256i;    // all ones in a lane that holds
  // The mask of a whole step: every lane holds, known when compiled, so no test spends an
  // instruction on it.
  struct All {};

  CD_LANE Words Splat(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  CD_LANE Counts SplatCount(std::int32_t v) { return _mm256_set1_epi32(v); }
  CD_LANE Words Load(const std::uint32_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  CD_LANE void Store(std::uint32_t* to, Words v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
  }
  CD_LANE void StoreCounts(std::int32_t* to, Counts v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
  }
  CD_LANE Mask Valid(std::uint32_t left) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(left < 8 ? left : 8)), lanes);
  }
  // The lanes of `valid` from `at`, the others 0: nothing past them is read.
  CD_LANE Words LoadValid(const std::uint32_t* at, Mask valid) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(at), valid);
  }
  CD_LANE Words LoadTail(const std::uint32_t* at, std::uint32_t left) {
    return LoadValid(at, Valid(left));
  }

  // The walk of a list in steps (lanes_steps.h).
  template <class Step>
  CD_LANE bool Steps(const std::uint32_t* in, std::uint32_t n, Step&& step) {
    return WholeStepsThenTail<Lanes>(in, n, step);
  }
  template <class Step>
  CD_LANE bool StepsBack(const std::uint32_t* in, std::uint32_t n, Step&& step) {
    return WholeStepsBackThenTail<Lanes>(in, n, step);
  }

  CD_LANE std::int32_t CountBits(std::uint32_t v) {
    return static_cast<std::int32_t>(_mm_popcnt_u32(v));
  }
  // AVX2 has no vector bit count: a nibble table by shuffle, then bytes summed to lanes.
  CD_LANE Counts BitCount(Words v) {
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

  CD_LANE Words And(Words a, Words b) { return _mm256_and_si256(a, b); }
  CD_LANE Words Or(Words a, Words b) { return _mm256_or_si256(a, b); }
  CD_LANE Words Xor(Words a, Words b) { return _mm256_xor_si256(a, b); }
  CD_LANE Words AndNot(Words a, Words b) { return _mm256_andnot_si256(b, a); }  // a & ~b
  CD_LANE Words ShiftRight(Words a, std::uint32_t by) {
    return _mm256_srl_epi32(a, _mm_cvtsi32_si128(static_cast<int>(by)));
  }
  CD_LANE Counts AsCounts(Words a) { return a; }
  CD_LANE Words AsWords(Counts a) { return a; }

  CD_LANE Counts Add(Counts a, Counts b) { return _mm256_add_epi32(a, b); }
  CD_LANE Counts Sub(Counts a, Counts b) { return _mm256_sub_epi32(a, b); }
  CD_LANE Counts Twice(Counts a) { return _mm256_slli_epi32(a, 1); }
  CD_LANE Counts Half(Counts a) { return _mm256_srai_epi32(a, 1); }  // rounds down
  CD_LANE Counts Min(Counts a, Counts b) { return _mm256_min_epi32(a, b); }
  CD_LANE Counts Max(Counts a, Counts b) { return _mm256_max_epi32(a, b); }
  CD_LANE Counts Times(Counts a, Counts b) { return _mm256_mullo_epi32(a, b); }
  // a / b rounded down, for a >= 0 and b > 0 small enough that single precision is exact.
  CD_LANE Counts Quotient(Counts a, Counts b) {
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(b)));
  }
  // Unsigned, for counts that wrapped on purpose.
  CD_LANE Counts MinUnsigned(Counts a, Counts b) { return _mm256_min_epu32(a, b); }
  CD_LANE Counts MinUnsigned(All, Counts a, Counts b) { return MinUnsigned(a, b); }
  CD_LANE Counts MinUnsigned(Mask m, Counts a, Counts b) {
    return _mm256_blendv_epi8(a, _mm256_min_epu32(a, b), m);
  }

  CD_LANE Mask Less(Counts a, Counts b) { return _mm256_cmpgt_epi32(b, a); }
  // a < b in the lanes of `valid`.
  CD_LANE Mask LessIn(All, Counts a, Counts b) { return Less(a, b); }
  CD_LANE Mask LessIn(Mask valid, Counts a, Counts b) { return _mm256_and_si256(valid, Less(a, b)); }
  CD_LANE Mask Either(Mask a, Mask b) { return _mm256_or_si256(a, b); }
  CD_LANE Mask Both(Mask a, Mask b) { return _mm256_and_si256(a, b); }
  CD_LANE Mask ButNot(Mask a, Mask b) { return _mm256_andnot_si256(b, a); }  // a and not b
  CD_LANE Words Select(Mask m, Words a, Words b) { return _mm256_blendv_epi8(b, a, m); }
  CD_LANE Counts SelectCount(Mask m, Counts a, Counts b) { return _mm256_blendv_epi8(b, a, m); }
  // a | b where m holds, a elsewhere.
  CD_LANE Words OrWhere(Mask m, Words a, Words b) { return _mm256_or_si256(a, _mm256_and_si256(b, m)); }
  // a & b where m holds, a elsewhere.
  CD_LANE Words AndWhere(Mask m, Words a, Words b) {
    return _mm256_andnot_si256(_mm256_andnot_si256(b, m), a);
  }
  // a & ~b where m holds, a elsewhere.
  CD_LANE Words AndNotWhere(Mask m, Words a, Words b) {
    return _mm256_andnot_si256(_mm256_and_si256(b, m), a);
  }
  // Lane k of the mask as bit k.
  CD_LANE std::uint32_t Bits(Mask m) {
    return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(m)));
  }

  CD_LANE std::uint32_t OrLanes(Words v) {
    __m128i half = _mm_or_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    half = _mm_or_si128(half, _mm_shuffle_epi32(half, 0x4E));
    half = _mm_or_si128(half, _mm_shuffle_epi32(half, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
  }
  CD_LANE std::uint32_t AndLanes(Words v) {
    __m128i half = _mm_and_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    half = _mm_and_si128(half, _mm_shuffle_epi32(half, 0x4E));
    half = _mm_and_si128(half, _mm_shuffle_epi32(half, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
  }
  CD_LANE std::uint32_t MinUnsignedLanes(Counts v) {
    __m128i half = _mm_min_epu32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    half = _mm_min_epu32(half, _mm_shuffle_epi32(half, 0x4E));
    half = _mm_min_epu32(half, _mm_shuffle_epi32(half, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
  }
  // The lane with the largest gain, the first of equals, as (gain, word); gains of 0 or less
  // count as none.
  CD_LANE void BestLane(Counts gains, Words words, std::int32_t& gain, std::uint32_t& word) {
    alignas(32) std::int32_t g[Width];
    alignas(32) std::uint32_t y[Width];
    _mm256_store_si256(reinterpret_cast<__m256i*>(g), gains);
    _mm256_store_si256(reinterpret_cast<__m256i*>(y), words);
    BestOfLanes<Lanes>(g, y, gain, word);
  }

  // Writes to `out`, in order, the lanes whose bit `keep` has, and returns how many: a table
  // gives the lanes' order for one permute. It stores a whole vector, so out needs Width
  // places; in place, that ends within the words of the step just read.
  CD_LANE std::uint32_t Compress(std::uint32_t* out, Words v, std::uint32_t keep, std::uint32_t) {
    const __m256i lanes =
        _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(CompressTable[keep])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(v, lanes));
    return static_cast<std::uint32_t>(_mm_popcnt_u32(keep));
  }
  // The same for the low byte of each lane: eight bytes stored.
  CD_LANE std::uint32_t CompressBytes(std::uint8_t* out, Counts v, std::uint32_t keep) {
    // Byte 0 of each 32-bit lane to the front of its half.
    const __m256i lowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                              -1, -1, -1, 0, 4, 8, 12, -1, -1, -1, -1, -1, -1,
                                              -1, -1, -1, -1, -1, -1);
    const __m256i low = _mm256_shuffle_epi8(v, lowBytes);
    const __m128i eight =
        _mm_unpacklo_epi32(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
    const __m128i order = _mm_cvtsi64_si128(static_cast<long long>(CompressTable[keep]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(eight, order));
    return static_cast<std::uint32_t>(_mm_popcnt_u32(keep));
  }
  // The first `left` words from `at` (all Width where there are so many), the others 0.
  CD_LANE Words LoadSome(const std::uint32_t* at, std::uint32_t left) {
    return left >= Width ? Load(at) : LoadValid(at, Valid(left));
  }

  // Blocks of bytes, one a word: 32 words a block.
  static constexpr std::uint32_t ByteWidth = 32;
  using Bytes = __m256i;

  // Zeros over the block from `at`.
  CD_LANE void ClearBlock(std::uint8_t* at) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_setzero_si256());
  }
  // How many of the bytes are at least `least` (1 to 127), with zeros past the last one.
  CD_LANE std::uint32_t GradesFrom(const std::uint8_t* bytes, std::uint32_t count,
                                   std::uint32_t least) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i below = _mm256_set1_epi8(static_cast<char>(least - 1));
    __m256i total = zero;
    for (std::uint32_t i = 0; i < count;) {
      // A byte counts up to 255 steps.
      const std::uint32_t end = count - i > 255 * 32 ? i + 255 * 32 : count;
      __m256i counts = zero;
      for (; i < end; i += 32) {
        const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        counts = _mm256_sub_epi8(counts, _mm256_cmpgt_epi8(g, below));
      }
      total = _mm256_add_epi64(total, _mm256_sad_epu8(counts, zero));
    }
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half) + _mm_extract_epi32(half, 2));
  }
  // Of the block from `i` (of `count` bytes), those above `cut` and the first `room` ones at
  // it, as bits; `room` loses those taken.
  CD_LANE std::uint64_t KeptOfBlock(const std::uint8_t* bytes, std::uint32_t i,
                                    std::uint32_t count, std::uint32_t cut, std::uint32_t& room) {
    const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i cutV = _mm256_set1_epi8(static_cast<char>(cut));
    const std::uint32_t valid = count - i >= 32 ? 0xFFFFFFFFu : (1u << (count - i)) - 1u;
    const auto above =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(g, cutV)));
    const __m256i equal = _mm256_cmpeq_epi8(g, cutV);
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
  // The bytes of words at .. at + 31 (of `count`; those past it count as 0): plane b holds
  // byte b of each one's positions, by a transpose of their four bytes by shuffles; also each
  // one's demand and its spare positions, held less demand.
  CD_LANE void SplitBlock(const std::uint32_t* positions, const std::uint32_t* wanted,
                          std::uint32_t at, std::uint32_t count, Bytes* plane, Bytes& demand,
                          Bytes& spare) {
    __m256i held[4], want[4];
    for (std::uint32_t k = 0; k < 4; ++k) {
      const std::uint32_t from = at + 8 * k;
      held[k] = from < count ? LoadSome(positions + from, count - from) : _mm256_setzero_si256();
      want[k] = from < count ? LoadSome(wanted + from, count - from) : _mm256_setzero_si256();
    }
    // Each half's four words to byte-major order, then the halves' byte b side by side.
    const __m256i byteMajor = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11,
                                               15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7,
                                               11, 15);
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
    plane[0] = _mm256_permute2x128_si256(low01, low23, 0x20);
    plane[1] = _mm256_permute2x128_si256(high01, high23, 0x20);
    plane[2] = _mm256_permute2x128_si256(low01, low23, 0x31);
    plane[3] = _mm256_permute2x128_si256(high01, high23, 0x31);
    __m256i held8 = _mm256_setzero_si256();
    for (std::uint32_t b = 0; b < 4; ++b) held8 = _mm256_add_epi8(held8, ByteCounts(plane[b]));
    // The demands' low bytes in the words' order.
    const __m256i packed = _mm256_packs_epi16(_mm256_packs_epi32(want[0], want[1]),
                                              _mm256_packs_epi32(want[2], want[3]));
    demand = _mm256_permutevar8x32_epi32(packed, halves);
    spare = _mm256_sub_epi8(held8, demand);
  }
  // The bytes above `limit`, as bits.
  CD_LANE std::uint64_t BytesAbove(Bytes v, std::int32_t limit) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(static_cast<char>(limit)))));
  }
  // The bytes with bit `bit` set, as bits: that bit moved to each byte's sign bit, which the
  // 16-bit shift fills from no other byte.
  CD_LANE std::uint64_t BytesWithBit(Bytes v, std::int32_t bit) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_sll_epi16(v, _mm_cvtsi32_si128(7 - bit))));
  }
  // The bits of each byte.
  CD_LANE __m256i ByteCounts(__m256i v) {
    const __m256i nibbleCounts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                                  0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    return _mm256_add_epi8(_mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(v, low4)),
                           _mm256_shuffle_epi8(nibbleCounts,
                                               _mm256_and_si256(_mm256_srli_epi16(v, 4), low4)));
  }
};

#undef CD_LANE

}  // namespace cdist::kernels::avx2
