// @brief What the search tests share: a search run that keeps its outcome, and the comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "search/codetable.h"
#include "search/greedy.h"

namespace cdist::testing {

// The words a search left in the table and the failure that ended it, if any.
struct Outcome {
  std::vector<std::uint32_t> words;
  std::string failure;
};

// What a search begins with: the start words and the table's capacity.
struct SearchStart {
  std::vector<std::uint32_t> words;
  std::uint32_t capacity = MaxCodeWords;
};

// The table that RunPlain and RunFast search in.
CodeTable& TestTable();

Outcome RunPlain(std::uint32_t n, std::uint32_t d, const SearchStart& start = {});
Outcome RunFast(std::uint32_t n, std::uint32_t d, const SearchOptions& options,
                const ProgressPoll* poll = nullptr, const SearchStart& start = {});

// Equal words in equal order and the same failure; on a difference, says where.
::testing::AssertionResult SameOutcome(const Outcome& expected, const Outcome& actual);

// Words 0 .. count - 1 lie pairwise at distance d or more.
::testing::AssertionResult PairwiseApart(const std::vector<std::uint32_t>& words,
                                         std::uint32_t d);

// FNV-1a over the words' bytes, lowest byte first: a fingerprint of a whole code.
std::uint64_t WordsHash(const std::vector<std::uint32_t>& words);

// The kernels this machine has; every test that forces one runs each.
std::vector<Kernel> MachineKernels();
std::string KernelLabel(Kernel kernel);

}  // namespace cdist::testing
