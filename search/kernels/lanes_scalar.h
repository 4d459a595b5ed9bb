// @brief The portable lane vocabulary: four words a step in the compiler's own vectors (GCC's
// and Clang's vector_size), which become whatever the target has, SSE2 on plain x86-64, NEON
// on ARM, or plain registers elsewhere.
#pragma once

#include <cstdint>
#include <cstring>

#include "search/kernels/lanes_bytes.h"
#include "search/kernels/lanes_steps.h"

namespace cdist::kernels::scalar {

// Blocks of bytes from lanes_bytes.h.
struct Lanes : ByteBlocks {
  static constexpr std::uint32_t Width = 4;
  typedef std::uint32_t Words __attribute__((vector_size(16)));
  typedef std::int32_t Counts __attribute__((vector_size(16)));  // signed counts
  typedef std::int32_t Mask __attribute__((vector_size(16)));    // all ones in a lane that holds
  // The mask of a whole step: every lane holds, known when compiled.
  struct All {};

  static Words Splat(std::uint32_t v) { return Words{v, v, v, v}; }
  static Counts SplatCount(std::int32_t v) { return Counts{v, v, v, v}; }
  static Words Load(const std::uint32_t* at) {
    Words v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  // The lanes below `left` (under Width) from `at`, the others 0: nothing past the end is read.
  static Words LoadTail(const std::uint32_t* at, std::uint32_t left) {
    Words v = {};
    for (std::uint32_t k = 0; k < left; ++k) v[k] = at[k];
    return v;
  }
  // The first `left` words from `at` (all Width where there are so many), the others 0.
  static Words LoadSome(const std::uint32_t* at, std::uint32_t left) {
    return left >= Width ? Load(at) : LoadTail(at, left);
  }
  static void StoreCounts(std::int32_t* to, Counts v) { std::memcpy(to, &v, sizeof v); }
  static Mask Valid(std::uint32_t left) {
    const Counts lane = {0, 1, 2, 3};
    return lane < SplatCount(static_cast<std::int32_t>(left));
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

  static std::int32_t CountBits(std::uint32_t v) { return BitCount(Splat(v))[0]; }
  // Bits by halves: pairs, nibbles, bytes, then the bytes summed by shifts (plain x86-64 has
  // no multiply of 32-bit lanes).
  static Counts BitCount(Words v) {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0Fu;
    v = v + (v >> 8);
    v = v + (v >> 16);
    return reinterpret_cast<Counts>(v & 0x3Fu);
  }

  static Words And(Words a, Words b) { return a & b; }
  static Words Or(Words a, Words b) { return a | b; }
  static Words Xor(Words a, Words b) { return a ^ b; }
  static Words AndNot(Words a, Words b) { return a & ~b; }
  static Words ShiftRight(Words a, std::uint32_t by) { return a >> by; }
  static Counts AsCounts(Words a) { return reinterpret_cast<Counts>(a); }
  static Words AsWords(Counts a) { return reinterpret_cast<Words>(a); }

  static Counts Add(Counts a, Counts b) { return a + b; }
  static Counts Sub(Counts a, Counts b) { return a - b; }
  static Counts Twice(Counts a) { return a + a; }
  static Counts Half(Counts a) { return a >> 1; }  // arithmetic: rounds down
  static Counts Min(Counts a, Counts b) { return SelectCount(a < b, a, b); }
  static Counts Max(Counts a, Counts b) { return SelectCount(a < b, b, a); }
  static Counts Times(Counts a, Counts b) { return a * b; }
  // a / b rounded down, for a >= 0 and b > 0 small enough that single precision is exact.
  static Counts Quotient(Counts a, Counts b) {
    typedef float Reals __attribute__((vector_size(16)));
    return __builtin_convertvector(
        __builtin_convertvector(a, Reals) / __builtin_convertvector(b, Reals), Counts);
  }
  // Unsigned, for counts that wrapped on purpose.
  static Counts MinUnsigned(Counts a, Counts b) {
    return SelectCount(AsWords(a) < AsWords(b), a, b);
  }
  static Counts MinUnsigned(All, Counts a, Counts b) { return MinUnsigned(a, b); }
  static Counts MinUnsigned(Mask m, Counts a, Counts b) {
    return SelectCount(m, MinUnsigned(a, b), a);
  }

  static Mask Less(Counts a, Counts b) { return a < b; }
  // a < b in the lanes of `valid`.
  static Mask LessIn(All, Counts a, Counts b) { return Less(a, b); }
  static Mask LessIn(Mask valid, Counts a, Counts b) { return valid & Less(a, b); }
  static Mask Either(Mask a, Mask b) { return a | b; }
  static Mask Both(Mask a, Mask b) { return a & b; }
  static Mask ButNot(Mask a, Mask b) { return a & ~b; }  // a and not b
  static Words Select(Mask m, Words a, Words b) {
    const Words w = AsWords(m);
    return (a & w) | (b & ~w);
  }
  static Counts SelectCount(Mask m, Counts a, Counts b) { return (a & m) | (b & ~m); }
  // a | b where m holds, a elsewhere; a & b; a & ~b.
  static Words OrWhere(Mask m, Words a, Words b) { return a | (b & AsWords(m)); }
  static Words AndWhere(Mask m, Words a, Words b) { return a & (b | ~AsWords(m)); }
  static Words AndNotWhere(Mask m, Words a, Words b) { return a & ~(b & AsWords(m)); }
  // Lane k of the mask as bit k.
  static std::uint32_t Bits(Mask m) {
    const Words bit = {1, 2, 4, 8};
    const Words held = AsWords(m) & bit;
    return held[0] | held[1] | held[2] | held[3];
  }

  static std::uint32_t OrLanes(Words v) { return v[0] | v[1] | v[2] | v[3]; }
  static std::uint32_t AndLanes(Words v) { return v[0] & v[1] & v[2] & v[3]; }
  static std::uint32_t MinUnsignedLanes(Counts v) {
    const Words w = AsWords(v);
    const std::uint32_t low = w[0] < w[1] ? w[0] : w[1];
    const std::uint32_t high = w[2] < w[3] ? w[2] : w[3];
    return low < high ? low : high;
  }
  // The lane with the largest gain, the first of equals, as (gain, word); gains of 0 or less
  // count as none.
  static void BestLane(Counts gains, Words words, std::int32_t& gain, std::uint32_t& word) {
    std::int32_t g[Width];
    std::uint32_t y[Width];
    std::memcpy(g, &gains, sizeof g);
    std::memcpy(y, &words, sizeof y);
    BestOfLanes<Lanes>(g, y, gain, word);
  }

  // Writes to `out`, in order, the lanes below `left` whose bit `keep` has, and returns how
  // many: one store a lane, each at the next free place, with no branch. It writes no further
  // than out[left - 1].
  static std::uint32_t Compress(std::uint32_t* out, Words v, std::uint32_t keep,
                                std::uint32_t left) {
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < Width && k < left; ++k) {
      out[kept] = v[k];
      kept += (keep >> k) & 1u;
    }
    return kept;
  }
  // The same for the low byte of each lane.
  static std::uint32_t CompressBytes(std::uint8_t* out, Counts v, std::uint32_t keep) {
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < Width; ++k) {
      out[kept] = static_cast<std::uint8_t>(v[k]);
      kept += (keep >> k) & 1u;
    }
    return kept;
  }
};

}  // namespace cdist::kernels::scalar
