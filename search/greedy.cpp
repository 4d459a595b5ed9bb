// @brief The plain greedy search: the reference for every faster one.
#include "search/greedy.h"

#include <algorithm>

#include "search/bits.h"
#include "search/fastsearch.h"
#include "search/kernels.h"
#include "search/weightpass.h"

namespace cdist {

namespace {
// Kept static as in the reference; every pass initialises the entries it uses.
std::uint32_t PositionMasks[32];
}  // namespace

void PlainSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                            const ProgressPoll* poll, const CandidateFilter* filter) {
  const std::uint32_t n = table.width;
  for (std::int32_t k = static_cast<std::int32_t>(w) - 1; k >= 0; --k) PositionMasks[k] = 1u << k;
  for (;;) {
    std::uint32_t x = 0;
    for (std::uint32_t k = 0; k < w; ++k) x |= PositionMasks[k];

    bool accepted = true;
    for (std::uint32_t i = table.count; i-- > 0;) {
      if (CodeDistance(table.words[i], x) < d) {
        accepted = false;
        break;
      }
    }
    if (accepted && !(filter != nullptr && filter->Excludes(x))) AppendCodeWord(table, x);
    if (ProgressDue(poll)) RunProgressPoll(*poll, w, table.count);

    std::uint32_t limit = 1u << (n - 1);
    std::int32_t k = static_cast<std::int32_t>(w) - 1;
    while (k >= 0 && PositionMasks[k] == limit) {
      --k;
      limit >>= 1;
    }
    if (k < 0) return;
    std::uint32_t v = PositionMasks[k];
    for (std::uint32_t i = static_cast<std::uint32_t>(k); i < w; ++i) {
      v <<= 1;
      PositionMasks[i] = v;
    }
  }
}

void SearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                       const ProgressPoll* poll, const SearchOptions& options) {
  CheckWalkTuning(options.walk);
  FastSearchWeightClass(table, w, d, poll, options);
}

namespace {

bool EvenWeight(std::uint32_t word) {
  return BitCount(word) % 2 == 0;
}

// The loop both searches share; only the plain one never takes the odd-weight shortcut.
template <typename Pass>
void WeightClassLoop(CodeTable& table, std::uint32_t d, const ProgressPoll* poll,
                     bool skipOddWeights, const CandidateFilter& filter, Pass pass) {
  const std::uint32_t n = table.width;
  const std::uint32_t low = filter.minWeight;
  const std::uint32_t high = std::min(filter.maxWeight, n);
  bool zeroHeld =
      std::find(table.words, table.words + table.count, 0u) != table.words + table.count;
  const bool zeroCandidate = !zeroHeld && low == 0 && !filter.Excludes(0);
  if (zeroCandidate) {
    bool accepted = true;
    for (std::uint32_t i = table.count; i-- > 0;) {
      if (CodeDistance(table.words[i], 0) < d) {
        accepted = false;
        break;
      }
    }
    if (accepted) AppendCodeWord(table, 0);
    zeroHeld = accepted;
  }
  const std::uint32_t first = std::max(low, zeroHeld ? d : 1u);
  // The weights that hold an excluded word: a pass over one of them leaves that word out.
  std::uint64_t excludedWeights = 0;
  for (std::uint32_t word : filter.excluded) excludedWeights |= std::uint64_t{1} << BitCount(word);
  // Whether every word of weight v is held or lies closer than d to a word held: 0 held and
  // v < d, or every word of weight v was a candidate (0 tried, or the pass over v ran) and
  // none of them was excluded.
  auto covered = [&](std::uint32_t v) {
    if (zeroHeld && v < d) return true;
    if ((excludedWeights >> v & 1u) != 0) return false;
    return v == 0 ? zeroCandidate : v >= first;
  };
  // The shortcut: with d even, a pass of odd weight w accepts nothing while every word held
  // has even weight and every word x' of weight w - 1 is covered as above. A candidate x less
  // one of its positions is such an x'. Held, it lies at distance 1 from x; otherwise the word
  // closer than d to it lies at an even distance, so at most d - 2, and at most d - 1 from x.
  // The weights are checked here, word by word, never assumed.
  bool evenOnly = std::all_of(table.words, table.words + table.count, EvenWeight);
  std::uint32_t checked = table.count;
  for (std::uint32_t w = first; w <= high; ++w) {
    if (skipOddWeights && d % 2 == 0 && w % 2 == 1 && evenOnly && covered(w - 1)) {
      if (ProgressDue(poll)) RunProgressPoll(*poll, w, table.count);
      continue;
    }
    pass(table, w, d, poll);
    for (; checked < table.count; ++checked)
      evenOnly = evenOnly && EvenWeight(table.words[checked]);
  }
}

void StartTable(CodeTable& table, std::uint32_t n, std::span<const std::uint32_t> start) {
  table.width = n;
  table.count = 0;
  for (std::uint32_t word : start) AppendCodeWord(table, word);
}

}  // namespace

void SearchWeightClasses(CodeTable& table, std::uint32_t d, const ProgressPoll* poll,
                         const SearchOptions& options) {
  // Before the first pass, so that the table stays as it was.
  CheckWalkTuning(options.walk);
  WeightClassLoop(
      table, d, poll, true, options.filter,
      [&options](CodeTable& t, std::uint32_t w, std::uint32_t dd, const ProgressPoll* p) {
        FastSearchWeightClass(t, w, dd, p, options);
      });
}

void PlainSearchWeightClasses(CodeTable& table, std::uint32_t d, const ProgressPoll* poll,
                              const CandidateFilter& filter) {
  WeightClassLoop(
      table, d, poll, false, filter,
      [&filter](CodeTable& t, std::uint32_t w, std::uint32_t dd, const ProgressPoll* p) {
        PlainSearchWeightClass(t, w, dd, p, &filter);
      });
}

void RunSearch(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll,
               const SearchOptions& options, std::span<const std::uint32_t> start) {
  StartTable(table, n, start);
  SearchWeightClasses(table, d, poll, options);
}

void RunPlainSearch(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll,
                    std::span<const std::uint32_t> start, const CandidateFilter& filter) {
  StartTable(table, n, start);
  PlainSearchWeightClasses(table, d, poll, filter);
}

}  // namespace cdist
