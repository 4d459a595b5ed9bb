// @brief The lane vocabulary of 64-bit ARM: four words a step in one NEON register. NEON is
// part of every AArch64 CPU, so nothing here needs a check at run time.
#pragma once

#include <arm_neon.h>

#include <cstdint>

namespace cdist::kernels {

struct NeonLanes {
  static constexpr std::uint32_t Width = 4;
  using Words = uint32x4_t;  // the words themselves
  using Counts = int32x4_t;  // signed counts: distances, demands, gains
  using Mask = uint32x4_t;   // all ones in a lane that holds, zero elsewhere

  static Words Splat(std::uint32_t v) { return vdupq_n_u32(v); }
  static Counts SplatCount(std::int32_t v) { return vdupq_n_s32(v); }
  static Words Load(const std::uint32_t* at) { return vld1q_u32(at); }
  // The lanes below `left` (under Width) from `at`, the others 0: nothing past the end is read.
  static Words LoadTail(const std::uint32_t* at, std::uint32_t left) {
    std::uint32_t lanes[Width] = {};
    for (std::uint32_t k = 0; k < left; ++k) lanes[k] = at[k];
    return vld1q_u32(lanes);
  }
  static Mask Valid(std::uint32_t left) {
    const uint32x4_t lane = {0, 1, 2, 3};
    return vcltq_u32(lane, vdupq_n_u32(left));
  }
  // The bits of one word, whatever the lanes: CNT, which the compiler emits for this.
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

  static Counts Add(Counts a, Counts b) { return vaddq_s32(a, b); }
  static Counts Sub(Counts a, Counts b) { return vsubq_s32(a, b); }
  static Counts Twice(Counts a) { return vshlq_n_s32(a, 1); }
  static Counts Half(Counts a) { return vshrq_n_s32(a, 1); }  // arithmetic: rounds down
  static Counts Min(Counts a, Counts b) { return vminq_s32(a, b); }
  static Counts Max(Counts a, Counts b) { return vmaxq_s32(a, b); }

  static Mask Less(Counts a, Counts b) { return vcltq_s32(a, b); }
  static Mask Both(Mask a, Mask b) { return vandq_u32(a, b); }
  static Mask Not(Mask a) { return vmvnq_u32(a); }
  static Words Select(Mask m, Words a, Words b) { return vbslq_u32(m, a, b); }
  // a & b where m holds, a elsewhere.
  static Words AndWhere(Mask m, Words a, Words b) { return vandq_u32(a, vornq_u32(b, m)); }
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
};

}  // namespace cdist::kernels
