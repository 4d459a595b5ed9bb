// @brief Decoding: the nearest code word of each received word, found by comparing it with
// every code word on every core; no table of the received words' space is ever built.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "search/codetable.h"
#include "search/greedy.h"
#include "search/nearest.h"
#include "search/progress.h"

namespace cdist {

// The nearest word of each received word in the code words 0 .. count - 1 (at least one).
// With a poll it polls between slices on the calling thread, showing "Time: S s.  Decoded
// words: P%"; when the pump throws, the workers stop and the failure goes on. options: the
// threads (0: every core) and the kernel.
std::vector<NearestWord> DecodeWords(const CodeTable& code, std::span<const std::uint32_t> received,
                                     const ProgressPoll* poll, const SearchOptions& options);

// The errors a code of minimum distance d corrects: (d - 1) / 2; with no distance (fewer than
// two distinct words) every word is within reach: the width.
std::uint32_t CorrectingRadius(std::optional<std::uint32_t> minimumDistance, std::uint32_t bits);

// One line per received word, ended by LF: the received word, the nearest code word and their
// distance in decimal, then "unique", or "tie K" when K code words lie at that distance, or
// "none" when the distance is above radius.
std::string DecodeReport(const CodeTable& code, std::span<const std::uint32_t> received,
                         std::span<const NearestWord> nearest, std::uint32_t radius);

}  // namespace cdist
