// @brief The portable kernel: plain x86-64, ARM or any CPU, one word at a time.
// Written by hand rather than over the lane vocabulary (search/kernels/listops.h): with one
// word a lane, GCC 12 gave the filter 1.5-2.3%, the cover test 4.5% and the open positions 11%
// more instructions (24/6), and 26/8 with 30/12 ran 4.7% longer on one thread.
#include <algorithm>
#include <bit>
#include <cstring>

#include "search/kernels/isa.h"

namespace cdist {

namespace {

#if defined(__aarch64__)
// ARMv8 counts bits with its vector unit's CNT, which the compiler emits for this.
inline std::int32_t BitCount(std::uint32_t v) { return std::popcount(v); }
#else
// The baseline x86-64 instruction set has no popcount instruction, and the library call is
// slower than this.
inline std::int32_t BitCount(std::uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0Fu;
  return static_cast<std::int32_t>((v * 0x01010101u) >> 24);
}
#endif

}  // namespace
}  // namespace cdist

#include "search/kernels/leftout.h"

namespace cdist {
namespace {

template <bool Later>
FilterResult FilterAs(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                      std::uint32_t* out, const NodeShape* later, std::uint32_t* laterOut,
                      std::uint32_t* laterKept) {
  const std::int32_t r = node.remaining;
  const std::int32_t d = node.distance;
  FilterResult result;
  std::uint32_t keptLater = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t y = in[i];
    const std::int32_t dist = BitCount(y ^ node.prefix);
    const std::int32_t h = BitCount(y & node.high);
    const std::int32_t spare = h + r - node.freeCount;
    const std::int32_t farthest = dist + r - 2 * std::max(0, spare);
    if (farthest < d) {
      if (Later) {
        // The words from the killer on stay, unsplit, after those kept so far.
        if (keptLater != i) {
          std::memmove(laterOut + keptLater, in + i, (n - i) * sizeof(std::uint32_t));
        }
        *laterKept = keptLater + (n - i);
        return {0, keptLater, 0};
      }
      return {0, i, 0};
    }
    // Tight: the leaves that y lets through take every free position outside y.
    if (farthest < d + 2 && spare >= 0) result.excludable &= y;
    const std::int32_t nearest = dist + r - 2 * std::min(h, r);
    out[result.kept] = y;
    result.kept += nearest < d ? 1u : 0u;
    // A child that sets a position of y comes one step closer to y on every leaf.
    if (dist + r - 2 < d) result.deadChildren |= y;
    if (Later) {
      const std::int32_t hLater = BitCount(y & later->high);
      const std::int32_t rLater = later->remaining;
      laterOut[keptLater] = y;
      keptLater +=
          BitCount(y ^ later->prefix) + rLater - 2 * std::min(hLater, rLater) < d ? 1u : 0u;
    }
  }
  if (Later) *laterKept = keptLater;
  return result;
}

FilterResult Filter(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                    std::uint32_t* out) {
  return FilterAs<false>(in, n, node, out, nullptr, nullptr, nullptr);
}

FilterResult SplitFilter(std::uint32_t* words, std::uint32_t n, const NodeShape& node,
                         std::uint32_t* out, bool, const NodeShape& later,
                         std::uint32_t& laterKept) {
  return FilterAs<true>(words, n, node, out, &later, words, &laterKept);
}

std::uint32_t OpenPositions(const std::uint32_t* in, std::uint32_t n, std::uint32_t prefix,
                            std::uint32_t d, std::uint32_t open) {
  const std::int32_t limit = static_cast<std::int32_t>(d);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t y = in[i];
    const std::int32_t dist = BitCount(y ^ prefix);
    // Setting position q moves the leaf one step away from y, or one step closer where y has q.
    if (dist + 1 < limit) return 0;
    if (dist <= limit) {
      open &= ~y;
      if (open == 0) return 0;
    }
  }
  return open;
}

bool Covered(const std::uint32_t* in, std::uint32_t n, std::uint32_t prefix, std::uint32_t alive,
             std::int32_t spent, std::int32_t remaining, std::int32_t d, std::uint32_t rounds) {
  std::int32_t allowed = spent + BitCount(alive);
  for (std::uint32_t round = 0; round < rounds && allowed >= remaining; ++round) {
    std::int32_t bestGain = 0;
    std::uint32_t bestWord = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t y = in[i];
      const std::int32_t gain = BitCount(y & alive) - ((BitCount(y ^ prefix) + remaining - d) >> 1);
      if (gain > bestGain) {
        bestGain = gain;
        bestWord = y;
      }
    }
    if (bestGain <= 0) return false;
    alive &= ~bestWord;
    allowed -= bestGain;
  }
  return allowed < remaining;
}

LeftOutVerdict LeftOutOpen(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                           std::uint32_t dead, std::uint32_t excludable,
                           const LeftOutLimits& limits, std::uint32_t* scratch) {
  return SolveLeftOut(in, n, node, dead, excludable, limits, scratch, ScanLeftOutWords,
                      KeepMostDemanding, [](auto&&... a) { AddLeftOutWords(a...); });
}

bool AnyCloser(const std::uint32_t* in, std::uint32_t n, std::uint32_t x, std::uint32_t d) {
  for (std::uint32_t i = n; i-- > 0;) {
    if (static_cast<std::uint32_t>(BitCount(in[i] ^ x)) < d) return true;
  }
  return false;
}

std::uint32_t PairDistances(std::uint32_t x, const std::uint32_t* in, std::uint32_t n,
                            std::uint32_t* counts) {
  // Four tables, so that equal distances in a row do not wait on one another's count.
  std::uint32_t part[4][33] = {};
  std::uint32_t least = 0xFFFFFFFFu;  // distance - 1: a distance of 0 wraps to the top
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      const auto dist = static_cast<std::uint32_t>(BitCount(in[i + k] ^ x));
      ++part[k][dist];
      least = std::min(least, dist - 1);
    }
  }
  for (; i < n; ++i) {
    const auto dist = static_cast<std::uint32_t>(BitCount(in[i] ^ x));
    ++part[0][dist];
    least = std::min(least, dist - 1);
  }
  for (std::uint32_t k = 0; k < 33; ++k)
    counts[k] += part[0][k] + part[1][k] + part[2][k] + part[3][k];
  return least == 0xFFFFFFFFu ? PairDistanceNone : least + 1;
}

}  // namespace

const KernelOps& ScalarKernel() {
  static const KernelOps ops{Kernel::Scalar, "portable",    Filter,    Filter,        OpenPositions,
                             Covered,        LeftOutOpen, AnyCloser, PairDistances, SplitFilter};
  return ops;
}

}  // namespace cdist
