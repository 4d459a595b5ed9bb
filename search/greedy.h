// @brief The greedy search by weight classes: the plain reference and the entry points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "search/codetable.h"
#include "search/progress.h"
#include "search/walktuning.h"

namespace cdist {

// Which CPU kernel the fast search uses; Auto picks the best this machine has. A kernel that
// the CPU lacks falls back to the best one it has (on x86 Avx512 to Avx2 to Scalar), with the
// same results; AvailableKernels() in search/kernels.h tells which ones really run. Scalar is
// the portable kernel, for any CPU; Neon runs on every 64-bit ARM one.
enum class Kernel { Auto, Scalar, Avx2, Avx512, Neon };

// The candidates a search may take at all, whatever their distance: those whose weight lies
// from minWeight to maxWeight, and none of `excluded`. The start words are kept as given.
struct CandidateFilter {
  std::uint32_t minWeight = 0;
  std::uint32_t maxWeight = 32;
  std::vector<std::uint32_t> excluded;  // ascending, each once

  bool Excludes(std::uint32_t word) const {
    return std::binary_search(excluded.begin(), excluded.end(), word);
  }
};

struct SearchOptions {
  unsigned threads = 0;  // 0: every core; at most MaxSearchThreads (search/fastsearch.h) run
  Kernel kernel = Kernel::Auto;
  // Candidates per slice of work between two polls; 0 sizes the slices by time (a few ms).
  // Tests set it small so that slices and commits interleave a lot.
  std::uint64_t sliceCandidates = 0;
  // After this long, and again after twice as long each time, the parallel pass of a weight
  // class that accepts many of its candidates compares itself with one thread walking alone,
  // and where that is faster, one thread ends the pass; negative: never. Tests set it small
  // so that the comparison runs often.
  std::int64_t aloneProbeAfterNs = 10'000'000;
  // How the walk prunes; the words never depend on it.
  WalkTuning walk;
  CandidateFilter filter;
};

// The whole search after its start, at the table's width N: the candidate 0, then the weight
// classes 1, 2, ..., N in combination order, each candidate kept when it lies at distance d or
// more from every word the table holds. With 0 in the table the weights below d are passed
// over, as every word of theirs lies closer than d to it: after ResetCodeTable that is the
// passes w = d .. N and nothing else. The options' filter narrows the candidates (0 only when
// its weights start at 0). Throws the capacity failure or whatever the poll's pump throws; the
// table keeps what it has.
void SearchWeightClasses(CodeTable& table, std::uint32_t d, const ProgressPoll* poll = nullptr,
                         const SearchOptions& options = {});
// The same with the plain pass, step for step the reference: the tests' oracle.
void PlainSearchWeightClasses(CodeTable& table, std::uint32_t d,
                              const ProgressPoll* poll = nullptr,
                              const CandidateFilter& filter = {});

// The first two start words, by position, that lie closer than d to each other, if any: the
// first word with a closer one before it, and the first such one. Words of n bits, on the
// options' threads, with a poll between parts of the words on the calling thread showing
// "Time: S s.  Checked start words: P%"; whatever the pump throws ends the check and goes on.
std::optional<std::pair<std::uint32_t, std::uint32_t>> StartWordsTooClose(
    std::span<const std::uint32_t> start, std::uint32_t n, std::uint32_t d,
    const ProgressPoll* poll, const SearchOptions& options);
// The same for words of up to 32 bits on one thread, without a poll.
std::optional<std::pair<std::uint32_t, std::uint32_t>> StartWordsTooClose(
    std::span<const std::uint32_t> start, std::uint32_t d);

// The whole search for callers without a window: width := n, the table emptied and given the
// start words in order (none: the search begins with 0), SearchWeightClasses. The
// start words must lie pairwise at distance d or more (StartWordsTooClose) and fit in n bits.
void RunSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
               const ProgressPoll* poll = nullptr, const SearchOptions& options = {},
               std::span<const std::uint32_t> start = {});
void RunPlainSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
                    const ProgressPoll* poll = nullptr, std::span<const std::uint32_t> start = {},
                    const CandidateFilter& filter = {});

}  // namespace cdist
