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

  CD_LANE Counts Add(Counts a, Counts b) { return _mm512_add_epi32(a, b); }
  CD_LANE Counts Sub(Counts a, Counts b) { return _mm512_sub_epi32(a, b); }
  CD_LANE Counts Twice(Counts a) { return _mm512_slli_epi32(a, 1); }
  CD_LANE Counts Half(Counts a) { return _mm512_srai_epi32(a, 1); }  // rounds down
  CD_LANE Counts Min(Counts a, Counts b) { return _mm512_min_epi32(a, b); }
  CD_LANE Counts Max(Counts a, Counts b) { return _mm512_max_epi32(a, b); }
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
};

#undef CD_LANE

}  // namespace cdist::kernels::avx512
