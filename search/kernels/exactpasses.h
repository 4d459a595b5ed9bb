// @brief The exact test's passes over its words, written once over a lane vocabulary (L, as
// for listops.h, with byte blocks of ByteWidth words): the scan that finds the words that
// demand something, the cut to the most demanding, and the add that makes their word sets. A
// kernel includes it after leftout.h, inside its target region, and hands these to
// SolveLeftOut.
#pragma once

#include <algorithm>
#include <cstdint>

#include "search/kernels.h"

namespace cdist {
namespace {

// The words that demand something, moved to the front with their demand, and their grades
// (63 demand / |held|) as bytes; -1 where a word demands more than the node can give. Without
// dead positions a word's demand needs no count of them.
template <class L, bool AnyDead>
std::int32_t ScanWordsAs(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                         std::uint32_t dead, std::uint32_t openPositions, std::int32_t needed,
                         std::uint32_t* positions, std::uint32_t* wanted, std::uint32_t* grades) {
  using Words = typename L::Words;
  using Counts = typename L::Counts;
  const Words prefix = L::Splat(node.prefix);
  const Words high = L::Splat(node.high);
  const Words deadV = L::Splat(dead);
  const Words open = L::Splat(openPositions);
  const Counts offset = L::SplatCount(node.remaining - node.distance);
  const Counts need = L::SplatCount(needed);
  const Counts zero = L::SplatCount(0);
  const Counts one = L::SplatCount(1);
  const Counts scale = L::SplatCount(63);
  auto* gradeBytes = reinterpret_cast<std::uint8_t*>(grades);
  std::uint32_t count = 0;
  const bool unmet = L::Steps(in, n, [&](std::uint32_t, std::uint32_t left, Words y, auto valid) {
    Counts demand = L::Sub(L::BitCount(L::And(y, high)),
                           L::Half(L::Add(L::BitCount(L::Xor(y, prefix)), offset)));
    if (AnyDead) demand = L::Sub(demand, L::BitCount(L::And(y, deadV)));
    const Words held = L::And(y, open);
    const Counts heldCount = L::BitCount(held);
    const auto wants = L::LessIn(valid, zero, demand);
    if (L::Bits(L::Both(wants, L::Either(L::Less(need, demand), L::Less(heldCount, demand)))) !=
        0) {
      return true;
    }
    const std::uint32_t keep = L::Bits(wants);
    L::Compress(positions + count, held, keep, left);
    L::Compress(wanted + count, L::AsWords(demand), keep, left);
    // Exact: a quotient of numbers this small lies at least 1/32 from the next integer.
    const Counts grade = L::Quotient(L::Times(demand, scale), L::Max(heldCount, one));
    count += L::CompressBytes(gradeBytes + count, grade, keep);
    return false;
  });
  if (unmet) return -1;
  // The cut reads whole blocks: what lies past the last grade counts as grade 0.
  L::ClearBlock(gradeBytes + count);
  return static_cast<std::int32_t>(count);
}

template <class L>
std::int32_t ScanWords(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                       std::uint32_t dead, std::uint32_t open, std::int32_t need,
                       std::uint32_t* positions, std::uint32_t* wanted, std::uint32_t* grades) {
  return dead != 0
             ? ScanWordsAs<L, true>(in, n, node, dead, open, need, positions, wanted, grades)
             : ScanWordsAs<L, false>(in, n, node, dead, open, need, positions, wanted, grades);
}

// Keeps, in order, the maxWords words that demand the most per open position (of equal ones
// the earlier): the cut's grade found by halving the grades' range with a count of those at
// least so high, a block of bytes a step; then every word above it and the first ones at it,
// moved to the front as by the filter. What a
// step writes ends within the words it has read, so nothing unread is overwritten. With AVX2
// GCC 12 gives it 4% more instructions than its hand-written loop did (26/8 and 30/12), a
// sixth of a percent of the run, while the scan above saves 11%: kept here.
template <class L>
std::uint32_t CutWords(std::uint32_t* positions, std::uint32_t* wanted,
                       const std::uint32_t* grades, std::uint32_t count, std::uint32_t maxWords) {
  if (count <= maxWords) return count;
  const auto* gradeBytes = reinterpret_cast<const std::uint8_t*>(grades);
  std::uint32_t above = 0;
  const std::uint32_t low = HalveToCut(maxWords, above, [&](std::uint32_t mid) {
    return L::GradesFrom(gradeBytes, count, mid);
  });
  std::uint32_t room = maxWords - above;
  std::uint32_t kept = 0;
  constexpr std::uint64_t StepBits = (std::uint64_t{1} << L::Width) - 1;
  for (std::uint32_t i = 0; i < count && kept < maxWords; i += L::ByteWidth) {
    const std::uint64_t keep = L::KeptOfBlock(gradeBytes, i, count, low, room);
    for (std::uint32_t k = 0; k < L::ByteWidth && i + k < count; k += L::Width) {
      const auto part = static_cast<std::uint32_t>((keep >> k) & StepBits);
      const std::uint32_t left = count - i - k;
      const typename L::Words held = L::LoadSome(positions + i + k, left);
      const typename L::Words demand = L::LoadSome(wanted + i + k, left);
      L::Compress(positions + kept, held, part, left);
      kept += L::Compress(wanted + kept, demand, part, left);
    }
  }
  return kept;
}

// The words' bytes first, a block of ByteWidth words at a time: each byte of their positions,
// their demand and their spare positions (those held less the demand); then each set from one
// compare of a block's bytes.
template <class L, class WordBits>
void AddWords(const std::uint32_t* positions, const std::uint32_t* wanted, std::uint32_t count,
              LeftOutProblem<WordBits>& p) {
  if (count == 0) {
    ClearHolders(p);
    return;
  }
  using Bytes = typename L::Bytes;
  constexpr std::uint32_t MaxBlocks = WordSetSize<WordBits> / L::ByteWidth;
  const std::uint32_t blocks = (count + L::ByteWidth - 1) / L::ByteWidth;
  Bytes planes[4][MaxBlocks], demand[MaxBlocks], spare[MaxBlocks];
  for (std::uint32_t k = 0; k < blocks; ++k) {
    Bytes plane[4];
    L::SplitBlock(positions, wanted, k * L::ByteWidth, count, plane, demand[k], spare[k]);
    for (std::uint32_t b = 0; b < 4; ++b) planes[b][k] = plane[b];
  }
  std::copy(positions, positions + std::min(count, WordSetSize<WordBits>), p.words.positionsOf);
  const auto setOf = [&](auto&& bitsOf) {
    std::uint64_t lanes[MaxExactWords / 64] = {};
    for (std::uint32_t k = 0; k < blocks; ++k) {
      lanes[k * L::ByteWidth / 64] |= std::uint64_t{bitsOf(k)} << (k * L::ByteWidth % 64);
    }
    return FromLanes<WordBits>(lanes);
  };
  for (std::int32_t j = 1; j <= p.need; ++j) {
    p.demands.demand[j] = setOf([&](std::uint32_t k) { return L::BytesAbove(demand[k], j - 1); });
  }
  for (std::int32_t j = 1; j <= SlackLevels; ++j) {
    p.demands.slack[j] = setOf([&](std::uint32_t k) { return L::BytesAbove(spare[k], j - 1); });
  }
  // Every word of the test holds an open position.
  const int top = 31 - std::countl_zero(p.open);
  for (int q = std::countr_zero(p.open); q <= top; ++q) {
    p.words.holders[q] =
        setOf([&](std::uint32_t k) { return L::BytesWithBit(planes[q / 8][k], q % 8); });
  }
}

// The exact test of one kernel: its lanes' passes over the words and its set tests.
template <class L, class Sets = PortableSetTests>
LeftOutVerdict ExactTestOver(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                             std::uint32_t dead, std::uint32_t excludable,
                             const LeftOutLimits& limits, std::uint32_t* scratch) {
  return SolveLeftOut<Sets>(in, n, node, dead, excludable, limits, scratch, ScanWords<L>,
                            CutWords<L>, [](auto&&... a) { AddWords<L>(a...); });
}

}  // namespace
}  // namespace cdist
