// @brief The greedy search in numeric order (the lexicographic code): the plain reference and the
// fast search.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "search/codetable.h"
#include "search/greedy.h"
#include "search/progress.h"

namespace cdist {

// The candidates 0, 1, 2, ..., 2^n - 1 in numeric order after the start words, each kept when it
// lies at distance d or more from every word the table holds. Without start words the code is
// linear and comes in ascending order, built a basis word at a time; with them every word is
// found by a search for the smallest far candidate, with the same result as the plain pass. A
// filter that narrows the candidates (0 only when its weights start at 0) makes the code
// non-linear too and takes the same search, passing over what it does not admit. The start
// words must lie pairwise at distance d or more and fit in n bits. The progress line
// shows, as its weight, the width that the candidates have reached. Throws the capacity failure
// or whatever the poll's pump throws; the table keeps what it has.
// How the linear code finds its next basis word; the words never depend on it.
struct LexSearchOptions {
  // Up to 2^cosetBits cosets (a byte each) are listed breadth first; more take the walk that
  // SmallestFarWord makes.
  std::uint32_t cosetBits = 20;
};

void RunLexSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
                  const ProgressPoll* poll = nullptr, std::span<const std::uint32_t> start = {},
                  const CandidateFilter& filter = {}, const LexSearchOptions& options = {});

// The same, candidate by candidate: the tests' oracle.
void RunPlainLexSearch(CodeTable& table, std::uint32_t n, std::uint32_t d,
                       const ProgressPoll* poll = nullptr,
                       std::span<const std::uint32_t> start = {},
                       const CandidateFilter& filter = {});

// The smallest word from `from` to 2^n - 1 at distance d or more from each of words, if any.
std::optional<std::uint32_t> SmallestFarWord(std::span<const std::uint32_t> words,
                                             std::uint64_t from, std::uint32_t n, std::uint32_t d,
                                             const ProgressPoll* poll = nullptr,
                                             std::uint32_t count = 0);

}  // namespace cdist
