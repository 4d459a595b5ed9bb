// @brief The list operations of the fast search written once over a lane vocabulary: L gives
// Width words a step (lanes_neon.h). A kernel includes this file, compiled for its own
// instruction set, and fills KernelOps with these functions instantiated for its lanes.
//
// Every line rests on one identity: a leaf prefix | S of the node, S a set of `remaining` of
// its free positions, lies at |y ^ prefix| + remaining - 2 |S & y| from a word y, and
// |S & y| ranges over [max(0, h + remaining - free), min(h, remaining)] for h = |y & high|.
// The lower end gives the farthest leaf, the upper the nearest (search/README.md).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "search/kernels.h"

namespace cdist::kernels {

// The filter (see KernelOps::filter, keepFilter and splitFilter). Full: with the killer and
// tight-word tests. Later: the words that `later`'s filter keeps go to the front of laterOut
// (which is `in`) in the same pass. A step that holds a killer stops the pass before it moves
// anything: its words and all after them stay, unsplit, after those moved.
template <class L, bool Full, bool Later>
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
  const Words none = L::Splat(0);
  const Words all = L::Splat(0xFFFFFFFFu);
  Words dead = none;
  Words excludable = all;
  std::uint32_t kept = 0;
  std::uint32_t keptLater = 0;
  const Words laterPrefix = L::Splat(Later ? later->prefix : 0);
  const Words laterHigh = L::Splat(Later ? later->high : 0);
  const Counts laterRemaining = L::SplatCount(Later ? later->remaining : 0);
  for (std::uint32_t i = 0; i < n; i += L::Width) {
    const std::uint32_t left = n - i;
    const auto valid = L::Valid(left);
    const Words y = left >= L::Width ? L::Load(in + i) : L::LoadTail(in + i, left);
    const Counts dist = L::BitCount(L::Xor(y, prefix));
    const Counts h = L::BitCount(L::And(y, high));
    const Counts base = L::Add(dist, remaining);
    if (Full) {
      const Counts spare = L::Sub(L::Add(h, remaining), freeCount);
      const Counts farthest = L::Sub(base, L::Twice(L::Max(zero, spare)));
      const std::uint32_t killers = L::Bits(L::Both(valid, L::Less(farthest, distance)));
      if (killers != 0) {
        std::uint32_t killer = i + static_cast<std::uint32_t>(std::countr_zero(killers));
        if (Later) {
          if (keptLater != i) {
            std::memmove(laterOut + keptLater, in + i, (n - i) * sizeof(std::uint32_t));
          }
          killer = keptLater + (killer - i);
          *laterKept = keptLater + (n - i);
        }
        return {0, killer, 0};
      }
      // Tight: the leaves that y lets through take every free position outside y.
      const auto tight =
          L::Both(L::Both(L::Less(farthest, tightLimit), L::Not(L::Less(spare, zero))), valid);
      excludable = L::AndWhere(tight, excludable, y);
    }
    dead = L::Or(dead, L::Select(L::Both(valid, L::Less(dist, killsChild)), y, none));
    const Counts nearest = L::Sub(base, L::Twice(L::Min(h, remaining)));
    const std::uint32_t keep = L::Bits(L::Both(valid, L::Less(nearest, distance)));
    kept += L::Compress(out + kept, y, keep, left);
    if (Later) {
      const Counts hLater = L::BitCount(L::And(y, laterHigh));
      const Counts nearestLater =
          L::Sub(L::Add(L::BitCount(L::Xor(y, laterPrefix)), laterRemaining),
                 L::Twice(L::Min(hLater, laterRemaining)));
      const std::uint32_t keepLater = L::Bits(L::Both(valid, L::Less(nearestLater, distance)));
      keptLater += L::Compress(laterOut + keptLater, y, keepLater, left);
    }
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
  for (std::uint32_t i = 0; i < n; i += L::Width) {
    const std::uint32_t left = n - i;
    const auto valid = L::Valid(left);
    const Words y = left >= L::Width ? L::Load(in + i) : L::LoadTail(in + i, left);
    const Counts dist = L::BitCount(L::Xor(y, prefixV));
    if (L::Bits(L::Both(valid, L::Less(dist, closesAll))) != 0) return 0;
    const auto near = L::Both(valid, L::Less(dist, closesSome));
    still = L::AndNot(still, L::Select(near, y, L::Splat(0)));
  }
  return open & L::AndLanes(still);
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
    for (std::uint32_t i = 0; i < n; i += L::Width) {
      const std::uint32_t left = n - i;
      const auto valid = L::Valid(left);
      const Words y = left >= L::Width ? L::Load(in + i) : L::LoadTail(in + i, left);
      const Counts cost = L::Half(L::Add(L::BitCount(L::Xor(y, prefixV)), costOffset));
      const Counts gain = L::Sub(L::BitCount(L::And(y, aliveV)), cost);
      const auto better = L::Both(valid, L::Less(bestGain, gain));
      bestGain = L::SelectCount(better, gain, bestGain);
      bestWord = L::Select(better, y, bestWord);
    }
    // The lane with the largest gain; gains of 0 or less count as none.
    std::int32_t gains[L::Width];
    std::uint32_t words[L::Width];
    L::StoreCounts(gains, bestGain);
    L::Store(words, bestWord);
    std::int32_t best = 0;
    std::uint32_t word = 0;
    for (std::uint32_t k = 0; k < L::Width; ++k) {
      if (gains[k] > best) {
        best = gains[k];
        word = words[k];
      }
    }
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
  const auto closer = [&](typename L::Words y) {
    return L::Less(L::BitCount(L::Xor(y, xV)), limit);
  };
  std::uint32_t end = n;
  for (; end >= L::Width; end -= L::Width) {
    if (L::Bits(closer(L::Load(in + end - L::Width))) != 0) return true;
  }
  // The oldest few, where n is no multiple of the width.
  return end > 0 && L::Bits(L::Both(L::Valid(end), closer(L::LoadTail(in, end)))) != 0;
}

template <class L>
std::uint32_t PairDistances(std::uint32_t x, const std::uint32_t* in, std::uint32_t n,
                            std::uint32_t* counts) {
  // Four tables in turn, so that equal distances in a row do not wait on one another's count.
  constexpr std::uint32_t Tables = 4;
  std::uint32_t part[Tables][33] = {};
  std::uint32_t least = 0xFFFFFFFFu;  // distance - 1: a distance of 0 wraps to the top
  const typename L::Words xV = L::Splat(x);
  std::uint32_t i = 0;
  // Whole rounds of the tables first, so that each word's table is known when compiled.
  constexpr std::uint32_t Round = L::Width > Tables ? L::Width : Tables;
  for (; i + Round <= n; i += Round) {
    for (std::uint32_t step = 0; step < Round; step += L::Width) {
      std::int32_t dist[L::Width];
      L::StoreCounts(dist, L::BitCount(L::Xor(L::Load(in + i + step), xV)));
      for (std::uint32_t k = 0; k < L::Width; ++k) {
        const auto at = static_cast<std::uint32_t>(dist[k]);
        ++part[(step + k) % Tables][at];
        least = std::min(least, at - 1);
      }
    }
  }
  for (; i < n; i += L::Width) {
    const std::uint32_t left = n - i;
    const typename L::Words y = left >= L::Width ? L::Load(in + i) : L::LoadTail(in + i, left);
    std::int32_t dist[L::Width];
    L::StoreCounts(dist, L::BitCount(L::Xor(y, xV)));
    for (std::uint32_t k = 0; k < L::Width && k < left; ++k) {
      const auto at = static_cast<std::uint32_t>(dist[k]);
      ++part[0][at];
      least = std::min(least, at - 1);
    }
  }
  for (std::uint32_t k = 0; k < 33; ++k) {
    for (std::uint32_t t = 0; t < Tables; ++t) counts[k] += part[t][k];
  }
  return least == 0xFFFFFFFFu ? PairDistanceNone : least + 1;
}

}  // namespace cdist::kernels
