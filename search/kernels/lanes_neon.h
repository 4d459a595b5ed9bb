// @brief The lane vocabulary of 64-bit ARM: four words a step in one NEON register. NEON is
// part of every AArch64 CPU, so nothing here needs a check at run time.
#pragma once

#include <arm_neon.h>

#include <cstdint>

#include "search/kernels/lanes_bytes.h"
#include "search/kernels/lanes_steps.h"

namespace cdist::kernels::neon {

// Blocks of bytes from lanes_bytes.h.
struct Lanes : ByteBlocks {
  static constexpr std::uint32_t Width = 4;
  using Words = uint32x4_t;  // the words themselves
  using Counts = int32x4_t;  // signed counts: distances, demands, gains
  using Mask = uint32x4_t;   // all ones in a lane that holds, zero elsewhere
  // The mask of a whole step: every lane holds, known when compiled.
  struct All {};

  static Words Splat(std::uint32_t v) { return vdupq_n_u32(v); }
  static Counts SplatCount(std::int32_t v) { return vdupq_n_s32(v); }
  static Words Load(const std::uint32_t* at) { return vld1q_u32(at); }
  // The lanes below `left` (under Width) from `at`, the others 0: nothing past the end is read.
  static Words LoadTail(const std::uint32_t* at, std::uint32_t left) {
    std::uint32_t lanes[Width] = {};
    for (std::uint32_t k = 0; k < left; ++k) lanes[k] = at[k];
    return vld1q_u32(lanes);
  }
  // The first `left` words from `at` (all Width where there are so many), the others 0.
  static Words LoadSome(const std::uint32_t* at, std::uint32_t left) {
    return left >= Width ? Load(at) : LoadTail(at, left);
  }
  static Mask Valid(std::uint32_t left) {
    const uint32x4_t lane = {0, 1, 2, 3};
    return vcltq_u32(lane, vdupq_n_u32(left));
  }

  // The walk of a list in steps (lanes_steps.h).
  template <class Step>
  static bool Steps(const std::uint32_t* in, std::uint32_t n, Step&& step) {
    return WholeStepsThenTail<Lanes>(in, n, step);
  }
  template <class Step>
  static bool StepsBack(const std::uint32_t* in, std::uint32_t n, Step&& step) {
    return WholeStepsBackThenTail<Lanes>(in, n, step);
  }

  static std::int32_t CountBits(std::uint32_t v) { return __builtin_popcount(v); }
  // CNT counts the bits of each byte; two pairwise widening adds make them lanes of 32.
  static Counts BitCount(Words v) {
    const uint8x16_t bytes = vcntq_u8(vreinterpretq_u8_u32(v));
    return vreinterpretq_s32_u32(vpaddlq_u16(vpaddlq_u8(bytes)));
  }

  static Words And(Words a, Words b) { return vandq_u32(a, b); }
  static Words Or(Words a, Words b) { return vorrq_u32(a, b); }
  static Words Xor(Words a, Words b) { return veorq_u32(a, b); }
  static Words AndNot(Words a, Words b) { return vbicq_u32(a, b); }  // a & ~b
  static Words ShiftRight(Words a, std::uint32_t by) {
    return vshlq_u32(a, vdupq_n_s32(-static_cast<std::int32_t>(by)));
  }
  static Counts AsCounts(Words a) { return vreinterpretq_s32_u32(a); }
  static Words AsWords(Counts a) { return vreinterpretq_u32_s32(a); }

  static Counts Add(Counts a, Counts b) { return vaddq_s32(a, b); }
  static Counts Sub(Counts a, Counts b) { return vsubq_s32(a, b); }
  static Counts Twice(Counts a) { return vshlq_n_s32(a, 1); }
  static Counts Half(Counts a) { return vshrq_n_s32(a, 1); }  // arithmetic: rounds down
  static Counts Min(Counts a, Counts b) { return vminq_s32(a, b); }
  static Counts Max(Counts a, Counts b) { return vmaxq_s32(a, b); }
  static Counts Times(Counts a, Counts b) { return vmulq_s32(a, b); }
  // a / b rounded down, for a >= 0 and b > 0 small enough that single precision is exact.
  static Counts Quotient(Counts a, Counts b) {
    return vcvtq_s32_f32(vdivq_f32(vcvtq_f32_s32(a), vcvtq_f32_s32(b)));
  }
  // Unsigned, for counts that wrapped on purpose.
  static Counts MinUnsigned(Counts a, Counts b) {
    return vreinterpretq_s32_u32(vminq_u32(vreinterpretq_u32_s32(a), vreinterpretq_u32_s32(b)));
  }
  static Counts MinUnsigned(All, Counts a, Counts b) { return MinUnsigned(a, b); }
  static Counts MinUnsigned(Mask m, Counts a, Counts b) { return vbslq_s32(m, MinUnsigned(a, b), a); }

  static Mask Less(Counts a, Counts b) { return vcltq_s32(a, b); }
  // a < b in the lanes of `valid`.
  static Mask LessIn(All, Counts a, Counts b) { return Less(a, b); }
  static Mask LessIn(Mask valid, Counts a, Counts b) { return vandq_u32(valid, Less(a, b)); }
  static Mask Either(Mask a, Mask b) { return vorrq_u32(a, b); }
  static Mask Both(Mask a, Mask b) { return vandq_u32(a, b); }
  static Mask ButNot(Mask a, Mask b) { return vbicq_u32(a, b); }  // a and not b
  static Words Select(Mask m, Words a, Words b) { return vbslq_u32(m, a, b); }
  // a | b where m holds, a elsewhere.
  static Words OrWhere(Mask m, Words a, Words b) { return vorrq_u32(a, vandq_u32(b, m)); }
  // a & b where m holds, a elsewhere.
  static Words AndWhere(Mask m, Words a, Words b) { return vandq_u32(a, vornq_u32(b, m)); }
  // a & ~b where m holds, a elsewhere.
  static Words AndNotWhere(Mask m, Words a, Words b) { return vbicq_u32(a, vandq_u32(b, m)); }
  static Counts SelectCount(Mask m, Counts a, Counts b) { return vbslq_s32(m, a, b); }
  // Lane k of the mask as bit k.
  static std::uint32_t Bits(Mask m) {
    const uint32x4_t weight = {1, 2, 4, 8};
    return vaddvq_u32(vandq_u32(m, weight));
  }

  static std::uint32_t OrLanes(Words v) {
    const uint32x2_t half = vorr_u32(vget_low_u32(v), vget_high_u32(v));
    return vget_lane_u32(half, 0) | vget_lane_u32(half, 1);
  }
  static std::uint32_t AndLanes(Words v) {
    const uint32x2_t half = vand_u32(vget_low_u32(v), vget_high_u32(v));
    return vget_lane_u32(half, 0) & vget_lane_u32(half, 1);
  }
  static std::uint32_t MinUnsignedLanes(Counts v) { return vminvq_u32(vreinterpretq_u32_s32(v)); }
  // The lane with the largest gain, the first of equals, as (gain, word); gains of 0 or less
  // count as none.
  static void BestLane(Counts gains, Words words, std::int32_t& gain, std::uint32_t& word) {
    std::int32_t g[Width];
    std::uint32_t y[Width];
    vst1q_s32(g, gains);
    vst1q_u32(y, words);
    BestOfLanes<Lanes>(g, y, gain, word);
  }
  static void Store(std::uint32_t* to, Words v) { vst1q_u32(to, v); }
  static void StoreCounts(std::int32_t* to, Counts v) { vst1q_s32(to, v); }

  // Writes to `out`, in order, the lanes below `left` whose bit `keep` has, and returns how
  // many. NEON has no compress: one store a lane, each at the next free place, with no branch.
  // It writes no further than out[left - 1].
  static std::uint32_t Compress(std::uint32_t* out, Words v, std::uint32_t keep,
                                std::uint32_t left) {
    std::uint32_t lanes[Width];
    vst1q_u32(lanes, v);
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < Width && k < left; ++k) {
      out[kept] = lanes[k];
      kept += (keep >> k) & 1u;
    }
    return kept;
  }
  // The same for the low byte of each lane.
  static std::uint32_t CompressBytes(std::uint8_t* out, Counts v, std::uint32_t keep) {
    std::int32_t lanes[Width];
    vst1q_s32(lanes, v);
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < Width; ++k) {
      out[kept] = static_cast<std::uint8_t>(lanes[k]);
      kept += (keep >> k) & 1u;
    }
    return kept;
  }
};

}  // namespace cdist::kernels::neon
