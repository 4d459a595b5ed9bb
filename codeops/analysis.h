// @brief What a code is: its distances and weights over all pairs, found with the CPU kernels
// on every core, and the report that the command line prints.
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

// Every pair of words 0 .. count - 1 of the table, at its width. With a poll it polls between
// slices of the pairs on the calling thread, showing "Time: S s.  Compared pairs: P%"; when
// the pump throws, the workers stop and the failure goes on. options: the threads (0: every
// core) and the kernel; the other fields do not matter here.
CodeAnalysis AnalyseCode(const CodeTable& table, const ProgressPoll* poll,
                         const SearchOptions& options);

// One "key: value" line each, ended by LF: bits, words, duplicates, minimum distance, closest
// pair, detects, corrects, linear, weight distribution, distance distribution. "-" for a value
// that does not exist; a distribution is "value:count" pairs, ascending, separated by blanks.
std::string AnalysisReport(const CodeAnalysis& analysis);

}  // namespace cdist
