// @brief The greedy search by weight classes: the plain reference and the entry points.
#pragma once

#include <cstdint>

#include "search/codetable.h"
#include "search/progress.h"
#include "search/walktuning.h"

namespace cdist {

// Which CPU kernel the fast search uses; Auto picks the best this machine has. A kernel that
// the CPU lacks falls back to the best one it has (Avx512 to Avx2 to Scalar), with the same
// results; AvailableKernels() in search/kernels.h tells which ones really run.
enum class Kernel { Auto, Scalar, Avx2, Avx512 };

struct SearchOptions {
  unsigned threads = 0;  // 0: every core; at most MaxSearchThreads (search/fastsearch.h) run
  Kernel kernel = Kernel::Auto;
  // Candidates per slice of work between two polls; 0 sizes the slices by time (a few ms).
  // Tests set it small so that slices and commits interleave a lot.
  std::uint64_t sliceCandidates = 0;
  // How the walk prunes; the words never depend on it.
  WalkTuning walk;
};

// Settings of SearchWeightClass and RunSearch for the rest of the program run; set them
// between searches, not during one.
void SetSearchOptions(const SearchOptions& options);
SearchOptions GetSearchOptions();

// One pass over the words of weight w in combination order, step for step the reference
// algorithm: newest accepted word first, table distance, a poll after every candidate.
// Needs BuildBitCountTable() and a table that holds only the lower weights of this search.
void PlainSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                            const ProgressPoll* poll = nullptr);

// The pass the program uses, with the options of SetSearchOptions or the given ones: exactly
// the words of PlainSearchWeightClass, in the same order, and the capacity failure at the same
// candidate. Same precondition: the table holds what the passes w' = d .. w - 1 of this search
// accepted (with d even, a pass of odd weight relies on it to skip its candidates, which it
// can prove are all rejected). It polls between slices of work of a few milliseconds, on the
// calling thread only. When the poll's pump throws, the pass ends at once: the table holds an
// exact prefix of the full result and no worker thread is left running.
void SearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                       const ProgressPoll* poll = nullptr);
void SearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                       const ProgressPoll* poll, const SearchOptions& options);

// The whole search for callers without a window: width := n, reset, bit counts, w = d..n.
// Throws the capacity failure or whatever the poll's pump throws; the table keeps what it has.
void RunSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
               const ProgressPoll* poll = nullptr);
void RunSearch(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll,
               const SearchOptions& options);
void RunPlainSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
                    const ProgressPoll* poll = nullptr);

}  // namespace cdist
