// @brief The fast pass over one weight class: the tree walk, sliced, on one or every core.
#pragma once

#include <cstdint>

#include "search/codetable.h"
#include "search/greedy.h"
#include "search/progress.h"

namespace cdist {

// The same words as PlainSearchWeightClass, in the same order, with the capacity failure at the
// same candidate. Polls between slices, on the calling thread only.
void FastSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                           const ProgressPoll* poll, const SearchOptions& options);

// The number of threads that threads = 0 stands for: the cores this process may run on.
unsigned AllCores();

// More threads than this are not started, whatever the options ask for.
inline constexpr unsigned MaxSearchThreads = 256;

}  // namespace cdist
