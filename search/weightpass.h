// @brief One pass over a weight class: the engine's own step, run only by the loop over the
// weight classes (search/greedy.h) and by the tests.
#pragma once

#include <cstdint>

#include "search/codetable.h"
#include "search/greedy.h"
#include "search/progress.h"

namespace cdist {

// The words of weight w in combination order, step for step the reference algorithm: newest
// accepted word first, table distance, a poll after every candidate. With a filter its
// excluded words are never accepted.
void PlainSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                            const ProgressPoll* poll = nullptr,
                            const CandidateFilter* filter = nullptr);

// Exactly the words of PlainSearchWeightClass on the same table, in the same order, and the
// capacity failure at the same candidate, whatever the table holds. It polls between slices
// of work of a few milliseconds, on the calling thread only. When the poll's pump throws, the
// pass ends at once: the table holds an exact prefix of the full result and no worker thread
// is left running.
void SearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                       const ProgressPoll* poll = nullptr,
                       const SearchOptions& options = {});

}  // namespace cdist
