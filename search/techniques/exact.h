// @brief The exact test with its children test: whether some set of positions to leave out
// gets every word of a node's list its demand, a bounded hitting-set search
// (KernelOps::leftOutOpen, search/kernels/leftout.h). It runs on every node up to height
// exactLeftOut, with no budget it reaches there; where it finds a node open, the same words
// say which children can still hold an open leaf, and the others are never filtered.
#pragma once

#include <cstdint>

#include "search/kernels.h"
#include "search/walktuning.h"

namespace cdist {

// How many words of a list the exact test reads, the ones that demand the most per open
// position: the large word sets where the walk's setting asks for them, by default up to the
// distance where they pay.
// Whether the exact test runs on a node of this height.
inline bool ExactTestRuns(const WalkTuning& tuning, std::int32_t height) {
  return tuning.exactTest && height <= tuning.exactLeftOut;
}

inline std::uint32_t ExactTestWords(const WalkTuning& tuning, std::uint32_t d) {
  const bool large = tuning.largeWordSets == Gate::Auto ? d <= tuning.largeSetsUpTo
                                                        : tuning.largeWordSets == Gate::On;
  return large ? MaxExactWords : SmallTestWords;
}

}  // namespace cdist
