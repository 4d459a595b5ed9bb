// @brief The lane vocabulary of AVX-512: sixteen words a step in one 512-bit register, masks in
// mask registers. Included, with listops.h, inside avx512.cpp's target region, which alone may
// run it.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace cdist::kernels::avx512 {

#define CD_LANE static inline __attribute__((always_inline))

struct Lanes {
  static constexpr std::uint32_t Width = 16;
  using Words = __m512i;
  using Counts = __m512i;  // signed 32-bit lanes
  using Mask = __mmask16;  // bit k for lane k
  // The mask of a whole step. Steps passes a mask every step instead: a masked load and
  // masked compares cost no more than plain ones here.
  struct All {};

  CD_LANE Words Splat(std::uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
  CD_LANE Counts SplatCount(std::int32_t v) { return _mm512_set1_epi32(v); }
  CD_LANE void StoreCounts(std::int32_t* to, Counts v) { _mm512_storeu_si512(to, v); }
  CD_LANE Mask Valid(std::uint32_t left) {
    return static_cast<Mask>(left >= Width ? 0xFFFFu : (1u << left) - 1u);
  }

  // Calls step(i, lanes, y, valid) for the words from i, Width a step, while it returns false;
  // returns whether one returned true. The last step reads only the words that are there.
  template <class Step>
  CD_LANE bool Steps(const std::uint32_t* in, std::uint32_t n, Step&& step) {
    for (std::uint32_t i = 0; i < n; i += Width) {
      const std::uint32_t left = n - i;
      const Mask valid = Valid(left);
      if (step(i, left < Width ? left : Width, _mm512_maskz_loadu_epi32(valid, in + i), valid)) {
        return true;
      }
    }
    return false;
  }
  // The same from the end of the list back, the first few words last.
  template <class Step>
  CD_LANE bool StepsBack(const std::uint32_t* in, std::uint32_t n, Step&& step) {
    for (std::uint32_t end = n; end > 0;) {
      const std::uint32_t lanes = end >= Width ? Width : end;
      const Mask valid = Valid(lanes);
      if (step(_mm512_maskz_loadu_epi32(valid, in + end - lanes), valid)) return true;
      end -= lanes;
    }
    return false;
  }

  CD_LANE std::int32_t CountBits(std::uint32_t v) {
    return static_cast<std::int32_t>(_mm_popcnt_u32(v));
  }
  CD_LANE Counts BitCount(Words v) { return _mm512_popcnt_epi32(v); }

  CD_LANE Words And(Words a, Words b) { return _mm512_and_si512(a, b); }
  CD_LANE Words Or(Words a, Words b) { return _mm512_or_si512(a, b); }
  CD_LANE Words Xor(Words a, Words b) { return _mm512_xor_si512(a, b); }
  CD_LANE Words AndNot(Words a, Words b) { return _mm512_andnot_si512(b, a); }  // a & ~b
  CD_LANE Words ShiftRight(Words a, std::uint32_t by) { return _mm512_srli_epi32(a, by); }
  CD_LANE Counts AsCounts(Words a) { return a; }
  CD_LANE Words AsWords(Counts a) { return a; }

  CD_LANE Counts Add(Counts a, Counts b) { return _mm512_add_epi32(a, b); }
  CD_LANE Counts Sub(Counts a, Counts b) { return _mm512_sub_epi32(a, b); }
  CD_LANE Counts Twice(Counts a) { return _mm512_slli_epi32(a, 1); }
  CD_LANE Counts Half(Counts a) { return _mm512_srai_epi32(a, 1); }  // rounds down
  CD_LANE Counts Min(Counts a, Counts b) { return _mm512_min_epi32(a, b); }
  CD_LANE Counts Max(Counts a, Counts b) { return _mm512_max_epi32(a, b); }
  CD_LANE Counts Times(Counts a, Counts b) { return _mm512_mullo_epi32(a, b); }
  // a / b rounded down, for a >= 0 and b > 0 small enough that single precision is exact.
  CD_LANE Counts Quotient(Counts a, Counts b) {
    return _mm512_cvttps_epi32(_mm512_div_ps(_mm512_cvtepi32_ps(a), _mm512_cvtepi32_ps(b)));
  }
  // Unsigned, for counts that wrapped on purpose.
  CD_LANE Counts MinUnsigned(Mask m, Counts a, Counts b) {
    return _mm512_mask_min_epu32(a, m, a, b);
  }

  CD_LANE Mask Less(Counts a, Counts b) { return _mm512_cmplt_epi32_mask(a, b); }
  // a < b in the lanes of `valid`.
  CD_LANE Mask LessIn(Mask valid, Counts a, Counts b) {
    return _mm512_mask_cmplt_epi32_mask(valid, a, b);
  }
  CD_LANE Mask Either(Mask a, Mask b) { return static_cast<Mask>(a | b); }
  CD_LANE Mask Both(Mask a, Mask b) { return static_cast<Mask>(a & b); }
  CD_LANE Mask ButNot(Mask a, Mask b) { return static_cast<Mask>(a & ~b); }  // a and not b
  CD_LANE Words Select(Mask m, Words a, Words b) { return _mm512_mask_mov_epi32(b, m, a); }
  CD_LANE Counts SelectCount(Mask m, Counts a, Counts b) { return _mm512_mask_mov_epi32(b, m, a); }
  // a | b where m holds, a elsewhere; a & b; a & ~b: one masked instruction each.
  CD_LANE Words OrWhere(Mask m, Words a, Words b) { return _mm512_mask_or_epi32(a, m, a, b); }
  CD_LANE Words AndWhere(Mask m, Words a, Words b) { return _mm512_mask_and_epi32(a, m, a, b); }
  CD_LANE Words AndNotWhere(Mask m, Words a, Words b) {
    return _mm512_mask_andnot_epi32(a, m, b, a);
  }
  CD_LANE std::uint32_t Bits(Mask m) { return m; }

  CD_LANE std::uint32_t OrLanes(Words v) {
    return static_cast<std::uint32_t>(_mm512_reduce_or_epi32(v));
  }
  CD_LANE std::uint32_t AndLanes(Words v) {
    return static_cast<std::uint32_t>(_mm512_reduce_and_epi32(v));
  }
  CD_LANE std::uint32_t MinUnsignedLanes(Counts v) {
    return static_cast<std::uint32_t>(_mm512_reduce_min_epu32(v));
  }
  // The lane with the largest gain, the first of equals, as (gain, word); gains of 0 or less
  // count as none.
  CD_LANE void BestLane(Counts gains, Words words, std::int32_t& gain, std::uint32_t& word) {
    gain = _mm512_reduce_max_epi32(gains);
    if (gain <= 0) {
      gain = 0;
      word = 0;
      return;
    }
    const Mask at = _mm512_cmpeq_epi32_mask(gains, _mm512_set1_epi32(gain));
    word = static_cast<std::uint32_t>(
        _mm_cvtsi128_si32(_mm512_castsi512_si128(_mm512_maskz_compress_epi32(at, words))));
  }

  // Writes to `out`, in order, the lanes whose bit `keep` has, and returns how many; it
  // writes no further. The compress stays in a register: its store form is slow on some CPUs.
  CD_LANE std::uint32_t Compress(std::uint32_t* out, Words v, std::uint32_t keep, std::uint32_t) {
    const auto count = static_cast<std::uint32_t>(_mm_popcnt_u32(keep));
    _mm512_mask_storeu_epi32(out, static_cast<Mask>((1u << count) - 1u),
                             _mm512_maskz_compress_epi32(static_cast<Mask>(keep), v));
    return count;
  }
  // The same for the low byte of each lane: sixteen bytes stored.
  CD_LANE std::uint32_t CompressBytes(std::uint8_t* out, Counts v, std::uint32_t keep) {
    const __m512i kept = _mm512_maskz_compress_epi32(static_cast<Mask>(keep), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi32_epi8(kept));
    return static_cast<std::uint32_t>(_mm_popcnt_u32(keep));
  }
  // The first `left` words from `at` (all Width where there are so many), the others 0.
  CD_LANE Words LoadSome(const std::uint32_t* at, std::uint32_t left) {
    return _mm512_maskz_loadu_epi32(Valid(left), at);
  }

  // Blocks of bytes, one a word: 64 words a block, their bits in 64-bit masks.
  static constexpr std::uint32_t ByteWidth = 64;
  using Bytes = __m512i;

  CD_LANE __mmask64 ValidBytes(std::uint32_t left) {
    return left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1u;
  }
  // Zeros over the 32 bytes from `at`, as the AVX2 blocks have: the blocks here read only
  // the bytes that are there.
  CD_LANE void ClearBlock(std::uint8_t* at) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_setzero_si256());
  }
  // How many of the `count` bytes are at least `least` (1 to 127).
  CD_LANE std::uint32_t GradesFrom(const std::uint8_t* bytes, std::uint32_t count,
                                   std::uint32_t least) {
    const __m512i below = _mm512_set1_epi8(static_cast<char>(least - 1));
    std::uint32_t from = 0;
    for (std::uint32_t i = 0; i < count; i += 64) {
      const __m512i g = _mm512_maskz_loadu_epi8(ValidBytes(count - i), bytes + i);
      from += static_cast<std::uint32_t>(_mm_popcnt_u64(_mm512_cmpgt_epu8_mask(g, below)));
    }
    return from;
  }
  // Of the block from `i` (of `count` bytes), those above `cut` and the first `room` ones at
  // it, as bits; `room` loses those taken.
  CD_LANE std::uint64_t KeptOfBlock(const std::uint8_t* bytes, std::uint32_t i,
                                    std::uint32_t count, std::uint32_t cut, std::uint32_t& room) {
    const __m512i cutV = _mm512_set1_epi8(static_cast<char>(cut));
    const __mmask64 valid = ValidBytes(count - i);
    const __m512i g = _mm512_maskz_loadu_epi8(valid, bytes + i);
    std::uint64_t at = _mm512_mask_cmpeq_epu8_mask(valid, g, cutV);
    const auto atCount = static_cast<std::uint32_t>(_mm_popcnt_u64(at));
    if (atCount <= room) {
      room -= atCount;
    } else {
      // The first `room` of them.
      at = _pdep_u64(room == 0 ? 0 : ~std::uint64_t{0} >> (64 - room), at);
      room = 0;
    }
    return _mm512_cmpgt_epu8_mask(g, cutV) | at;
  }
  // The bytes of words at .. at + 63 (of `count`; those past it count as 0): plane b holds
  // byte b of each one's positions; also each one's demand and its spare positions, held less
  // demand.
  CD_LANE void SplitBlock(const std::uint32_t* positions, const std::uint32_t* wanted,
                          std::uint32_t at, std::uint32_t count, Bytes* plane, Bytes& demand,
                          Bytes& spare) {
    __m128i parts[4][4], d[4], s[4];
    for (std::uint32_t c = 0; c < 4; ++c) {
      const std::uint32_t from = at + 16 * c;
      const Mask there = from < count ? Valid(count - from) : 0;
      const __m512i held = _mm512_maskz_loadu_epi32(there, positions + from);
      const __m512i want = _mm512_maskz_loadu_epi32(there, wanted + from);
      for (std::uint32_t b = 0; b < 4; ++b) {
        parts[b][c] = _mm512_cvtepi32_epi8(_mm512_srli_epi32(held, 8 * b));
      }
      d[c] = _mm512_cvtepi32_epi8(want);
      s[c] = _mm512_cvtepi32_epi8(_mm512_sub_epi32(_mm512_popcnt_epi32(held), want));
    }
    for (std::uint32_t b = 0; b < 4; ++b) plane[b] = Join(parts[b]);
    demand = Join(d);
    spare = Join(s);
  }
  // The bytes above `limit`, as bits.
  CD_LANE std::uint64_t BytesAbove(Bytes v, std::int32_t limit) {
    return _mm512_cmpgt_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(limit)));
  }
  // The bytes with bit `bit` set, as bits.
  CD_LANE std::uint64_t BytesWithBit(Bytes v, std::int32_t bit) {
    return _mm512_test_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(1u << bit)));
  }
  // Four vectors of sixteen bytes as one.
  CD_LANE __m512i Join(const __m128i* parts) {
    __m512i v = _mm512_castsi128_si512(parts[0]);
    v = _mm512_inserti32x4(v, parts[1], 1);
    v = _mm512_inserti32x4(v, parts[2], 2);
    return _mm512_inserti32x4(v, parts[3], 3);
  }
};

#undef CD_LANE

}  // namespace cdist::kernels::avx512
