// @brief What a code is: its distances and weights over all pairs, counted pair by pair with the
// CPU kernels or by a transform of the whole word space, and the report that the command line
// prints.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "search/codetable.h"
#include "search/greedy.h"
#include "search/progress.h"

namespace cdist {

struct CodeAnalysis {
  std::uint32_t bits = 0;
  std::uint32_t words = 0;
  std::uint32_t duplicates = 0;  // words equal to an earlier one
  // Over pairs of different words; empty with fewer than two distinct words.
  std::optional<std::uint32_t> minimumDistance;
  // At the minimum distance: the smallest first position, then the smallest second one.
  std::pair<std::uint32_t, std::uint32_t> closestPair{0, 0};
  bool linear = false;                        // closed under XOR and holding 0
  std::array<std::uint64_t, 33> weights{};    // words of each weight
  std::array<std::uint64_t, 33> distances{};  // unordered pairs of positions at each distance
};

// How the distance distribution is counted; the report is the same either way.
enum class DistanceCount {
  Auto,       // the cheaper of the two that fits in memory
  Pairs,      // every pair of words with the CPU kernel
  Transform,  // the Walsh-Hadamard transform of the words' multiplicities: 2^N 32-bit counters
};

struct AnalysisPlan {
  DistanceCount count = DistanceCount::Pairs;  // Pairs or Transform
  std::uint64_t transformBytes = 0;            // what the transform's counters take
  // The transform would be the cheaper, but the memory available does not hold its counters.
  bool transformWantsMemory = false;
};

// The cheaper way for this code on that many threads (0: every core), given the bytes of
// memory still available (0: unknown, and the transform is taken only where its counters are
// small).
AnalysisPlan PlanAnalysis(const CodeTable& table, unsigned threads, std::uint64_t availableBytes);

// Words 0 .. count - 1 of the table, at its width. With a poll it polls between slices of the
// work on the calling thread, showing "Time: S s.  Compared pairs: P%"; when the pump throws,
// the workers stop and the failure goes on. options: the threads (0: every core) and the
// kernel; the other fields do not matter here. Auto plans with AvailableMemory(); where the
// transform's counters cannot be had after all, the pairs count.
CodeAnalysis AnalyseCode(const CodeTable& table, const ProgressPoll* poll,
                         const SearchOptions& options, DistanceCount count = DistanceCount::Auto);

// One "key: value" line each, ended by LF: bits, words, duplicates, minimum distance, closest
// pair, detects, corrects, linear, weight distribution, distance distribution. "-" for a value
// that does not exist; a distribution is "value:count" pairs, ascending, separated by blanks.
std::string AnalysisReport(const CodeAnalysis& analysis);

}  // namespace cdist
