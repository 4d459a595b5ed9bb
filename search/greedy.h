// @brief The greedy search by weight classes: the plain reference and the entry points.
#pragma once

#include <cstdint>

#include "search/codetable.h"
#include "search/progress.h"

namespace cdist {

// Which CPU kernel the fast search uses; Auto picks the best this machine has.
enum class Kernel { Auto, Scalar, Avx2, Avx512 };

struct SearchOptions {
  unsigned threads = 0;  // 0: every core
  Kernel kernel = Kernel::Auto;
};

// Settings of SearchWeightClass and RunSearch for the rest of the program run.
void SetSearchOptions(const SearchOptions& options);
SearchOptions GetSearchOptions();

// One pass over the words of weight w in combination order, step for step the reference
// algorithm: newest accepted word first, table distance, a poll after every candidate.
// Needs BuildBitCountTable() and a table that holds only the lower weights of this search.
void PlainSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                            const ProgressPoll* poll = nullptr);

// The pass the program uses; gives exactly the words of PlainSearchWeightClass.
void SearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                       const ProgressPoll* poll = nullptr);

// The whole search for callers without a window: width := n, reset, bit counts, w = d..n.
// Throws the capacity failure or whatever the poll's pump throws; the table keeps what it has.
void RunSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
               const ProgressPoll* poll = nullptr);
void RunPlainSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
                    const ProgressPoll* poll = nullptr);

}  // namespace cdist
