// @brief The list operations of the fast search written once over a lane vocabulary: L gives
// Width words a step and how a list is walked in steps (lanes_avx2.h, lanes_avx512.h,
// lanes_neon.h). A kernel includes this file, compiled for its own instruction set, and fills
// KernelOps with these functions instantiated for its lanes.
//
// Every line rests on one identity: a leaf prefix | S of the node, S a set of `remaining` of
// its free positions, lies at |y ^ prefix| + remaining - 2 |S & y| from a word y, and
// |S & y| ranges over [max(0, h + remaining - free), min(h, remaining)] for h = |y & high|.
// The lower end gives the farthest leaf, the upper the nearest (search/README.md).
//
// L::Steps calls its step with the lanes of the step as `valid`: a mask, or L::All where every
// lane holds, for which the vocabulary spends nothing on masking.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "search/kernels.h"

namespace cdist::kernels {

// The filter (see KernelOps::filter, keepFilter and splitFilter). Full: with the killer and
// tight-word tests. Later: the words that `later`'s filter keeps go to the front of laterOut
// (which is `in`) in the same pass; Gap where `later` lacks some of the node's free positions.
// A step that holds a killer stops the pass before it moves anything: its words and all after
// them stay, unsplit, after those moved.
template <class L, bool Full, bool Later, bool Gap = false>
FilterResult FilterList(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                        std::uint32_t* out, const NodeShape* later = nullptr,
                        std::uint32_t* laterOut = nullptr, std::uint32_t* laterKept = nullptr) {
  using Words = typename L::Words;
  using Counts = typename L::Counts;
  const Words prefix = L::Splat(node.prefix);
  const Words high = L::Splat(node.high);
  const Counts zero = L::SplatCount(0);
  const Counts remaining = L::SplatCount(node.remaining);
  const Counts freeCount = L::SplatCount(node.freeCount);
  const Counts distance = L::SplatCount(node.distance);
  // dist + remaining - 2 < d: a child one step closer to y on every leaf is dead.
  const Counts killsChild = L::SplatCount(node.distance - node.remaining + 2);
  const Counts tightLimit = L::SplatCount(node.distance + 2);
  Words dead = L::Splat(0);
  Words excludable = L::Splat(0xFFFFFFFFu);
  std::uint32_t kept = 0;
  std::uint32_t keptLater = 0;
  // `later`'s prefix is the node's without its last position, which y holds or not; its free
  // positions are the node's but, where children were passed over, a gap before the next one.
  const std::uint32_t last = Later ? 31u - static_cast<std::uint32_t>(std::countl_zero(node.prefix)) : 0;
  const Words laterGap = L::Splat(Later ? node.high & ~later->high : 0);
  const Counts laterRemaining = L::SplatCount(Later ? later->remaining : 0);
  const Words one = L::Splat(1);
  std::uint32_t killer = NoKiller;
  std::uint32_t stop = 0;
  const bool killed = L::Steps(in, n, [&](std::uint32_t i, std::uint32_t left, Words y, auto valid) {
    const Counts dist = L::BitCount(L::Xor(y, prefix));
    const Counts h = L::BitCount(L::And(y, high));
    const Counts base = L::Add(dist, remaining);
    if (Full) {
      const Counts spare = L::Sub(L::Add(h, remaining), freeCount);
      const Counts farthest = L::Sub(base, L::Twice(L::Max(zero, spare)));
      const std::uint32_t killers = L::Bits(L::LessIn(valid, farthest, distance));
      if (killers != 0) {
        killer = i + static_cast<std::uint32_t>(std::countr_zero(killers));
        stop = i;
        return true;
      }
      // Tight: the leaves that y lets through take every free position outside y.
      const auto tight = L::ButNot(L::LessIn(valid, farthest, tightLimit), L::Less(spare, zero));
      excludable = L::AndWhere(tight, excludable, y);
    }
    dead = L::OrWhere(L::LessIn(valid, dist, killsChild), dead, y);
    const Counts nearest = L::Sub(base, L::Twice(L::Min(h, remaining)));
    kept += L::Compress(out + kept, y, L::Bits(L::LessIn(valid, nearest, distance)), left);
    if (Later) {
      const Counts holdsLast = L::AsCounts(L::And(L::ShiftRight(y, last), one));
      const Counts distLater = L::Add(L::Sub(dist, L::AsCounts(one)), L::Twice(holdsLast));
      const Counts hLater = Gap ? L::Sub(h, L::BitCount(L::And(y, laterGap))) : h;
      const Counts nearestLater =
          L::Sub(L::Add(distLater, laterRemaining), L::Twice(L::Min(hLater, laterRemaining)));
      // In place: what a step writes ends within the words it has read.
      keptLater +=
          L::Compress(laterOut + keptLater, y, L::Bits(L::LessIn(valid, nearestLater, distance)),
                      left);
    }
    return false;
  });
  if (killed) {
    if (Later) {
      if (keptLater != stop) {
        std::memmove(laterOut + keptLater, in + stop, (n - stop) * sizeof(std::uint32_t));
      }
      killer = keptLater + (killer - stop);
      *laterKept = keptLater + (n - stop);
    }
    return {0, killer, 0};
  }
  if (Later) *laterKept = keptLater;
  return {kept, NoKiller, L::OrLanes(dead), L::AndLanes(excludable)};
}

template <class L>
FilterResult Filter(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                    std::uint32_t* out) {
  return FilterList<L, true, false>(in, n, node, out);
}

template <class L>
FilterResult KeepFilter(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                        std::uint32_t* out) {
  return FilterList<L, false, false>(in, n, node, out);
}

template <class L>
FilterResult SplitFilter(std::uint32_t* words, std::uint32_t n, const NodeShape& node,
                         std::uint32_t* out, bool full, const NodeShape& later,
                         std::uint32_t& laterKept) {
  if ((node.high & ~later.high) != 0) {
    return full ? FilterList<L, true, true, true>(words, n, node, out, &later, words, &laterKept)
                : FilterList<L, false, true, true>(words, n, node, out, &later, words, &laterKept);
  }
  return full ? FilterList<L, true, true>(words, n, node, out, &later, words, &laterKept)
              : FilterList<L, false, true>(words, n, node, out, &later, words, &laterKept);
}

template <class L>
std::uint32_t OpenPositions(const std::uint32_t* in, std::uint32_t n, std::uint32_t prefix,
                            std::uint32_t d, std::uint32_t open) {
  using Words = typename L::Words;
  using Counts = typename L::Counts;
  const std::int32_t limit = static_cast<std::int32_t>(d);
  const Words prefixV = L::Splat(prefix);
  // Setting position q moves the leaf one step away from y, or one step closer where y has q.
  const Counts closesAll = L::SplatCount(limit - 1);
  const Counts closesSome = L::SplatCount(limit + 1);
  Words still = L::Splat(0xFFFFFFFFu);
  const bool closed = L::Steps(in, n, [&](std::uint32_t, std::uint32_t, Words y, auto valid) {
    const Counts dist = L::BitCount(L::Xor(y, prefixV));
    if (L::Bits(L::LessIn(valid, dist, closesAll)) != 0) return true;
    still = L::AndNotWhere(L::LessIn(valid, dist, closesSome), still, y);
    return false;
  });
  return closed ? 0 : open & L::AndLanes(still);
}

template <class L>
bool Covered(const std::uint32_t* in, std::uint32_t n, std::uint32_t prefix, std::uint32_t alive,
             std::int32_t spent, std::int32_t remaining, std::int32_t d, std::uint32_t rounds) {
  using Words = typename L::Words;
  using Counts = typename L::Counts;
  const Words prefixV = L::Splat(prefix);
  const Counts costOffset = L::SplatCount(remaining - d);
  std::int32_t allowed = spent + L::CountBits(alive);
  for (std::uint32_t round = 0; round < rounds && allowed >= remaining; ++round) {
    const Words aliveV = L::Splat(alive);
    Counts bestGain = L::SplatCount(0);
    Words bestWord = L::Splat(0);
    L::Steps(in, n, [&](std::uint32_t, std::uint32_t, Words y, auto valid) {
      const Counts cost = L::Half(L::Add(L::BitCount(L::Xor(y, prefixV)), costOffset));
      const Counts gain = L::Sub(L::BitCount(L::And(y, aliveV)), cost);
      const auto better = L::LessIn(valid, bestGain, gain);
      bestGain = L::SelectCount(better, gain, bestGain);
      bestWord = L::Select(better, y, bestWord);
      return false;
    });
    std::int32_t best = 0;
    std::uint32_t word = 0;
    L::BestLane(bestGain, bestWord, best, word);
    if (best <= 0) return false;
    alive &= ~word;
    allowed -= best;
  }
  return allowed < remaining;
}

// Newest words first: a word just accepted is the likeliest to be close.
template <class L>
bool AnyCloser(const std::uint32_t* in, std::uint32_t n, std::uint32_t x, std::uint32_t d) {
  const typename L::Words xV = L::Splat(x);
  const typename L::Counts limit = L::SplatCount(static_cast<std::int32_t>(d));
  return L::StepsBack(in, n, [&](typename L::Words y, auto valid) {
    return L::Bits(L::LessIn(valid, L::BitCount(L::Xor(y, xV)), limit)) != 0;
  });
}

// Each lane counts into a table of its own, so that equal distances in a row do not wait on
// one another's count.
template <class L>
std::uint32_t PairDistances(std::uint32_t x, const std::uint32_t* in, std::uint32_t n,
                            std::uint32_t* counts) {
  using Counts = typename L::Counts;
  std::uint32_t part[L::Width][33] = {};
  const typename L::Words xV = L::Splat(x);
  const Counts one = L::SplatCount(1);
  Counts least = L::SplatCount(-1);  // distance - 1: a distance of 0 wraps to the top
  L::Steps(in, n, [&](std::uint32_t, std::uint32_t left, typename L::Words y, auto valid) {
    const Counts dist = L::BitCount(L::Xor(y, xV));
    least = L::MinUnsigned(valid, least, L::Sub(dist, one));
    alignas(64) std::int32_t at[L::Width];
    L::StoreCounts(at, dist);
    for (std::uint32_t k = 0; k < left; ++k) ++part[k][at[k]];
    return false;
  });
  for (std::uint32_t k = 0; k < 33; ++k) {
    std::uint32_t sum = 0;
    for (std::uint32_t lane = 0; lane < L::Width; ++lane) sum += part[lane][k];
    counts[k] += sum;
  }
  const std::uint32_t smallest = L::MinUnsignedLanes(least);
  return smallest == 0xFFFFFFFFu ? PairDistanceNone : smallest + 1;
}

}  // namespace cdist::kernels
