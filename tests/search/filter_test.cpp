// @brief The searches restricted to some weights and without some words: the fast search
// against the plain one restricted the same way, and what the restriction promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "search/exception.h"
#include "searchtestutil.h"

namespace cdist {
namespace {

using testing::KernelLabel;
using testing::MachineKernels;
using testing::Outcome;
using testing::SameOutcome;
using testing::TestTable;

struct FilterCase {
  const char* label;
  std::uint32_t n;
  std::uint32_t d;
  std::uint32_t minWeight;
  std::uint32_t maxWeight;
  std::vector<std::uint32_t> excluded;
  std::vector<std::uint32_t> start;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.label;
}

CandidateFilter FilterOf(const FilterCase& c) {
  CandidateFilter filter;
  filter.minWeight = c.minWeight;
  filter.maxWeight = c.maxWeight;
  filter.excluded = c.excluded;
  std::sort(filter.excluded.begin(), filter.excluded.end());
  return filter;
}

Outcome Collect(const CodeTable& table, std::string failure) {
  return Outcome{std::vector<std::uint32_t>(table.words, table.words + table.count),
                 std::move(failure)};
}

Outcome Plain(const FilterCase& c) {
  CodeTable& table = TestTable();
  SetCodeTableCapacity(table, MaxCodeWords);
  try {
    RunPlainSearch(table, c.n, c.d, nullptr, c.start, FilterOf(c));
  } catch (const Exception& e) {
    return Collect(table, e.what());
  }
  return Collect(table, "");
}

Outcome Fast(const FilterCase& c, SearchOptions options) {
  options.filter = FilterOf(c);
  CodeTable& table = TestTable();
  SetCodeTableCapacity(table, MaxCodeWords);
  try {
    RunSearch(table, c.n, c.d, nullptr, options, c.start);
  } catch (const Exception& e) {
    return Collect(table, e.what());
  }
  return Collect(table, "");
}

class Filtered : public ::testing::TestWithParam<FilterCase> {};

// Odd minimum weights with an even distance, and excluded words of even weight, are where the
// odd-weight shortcut would skip a pass that accepts words.
const FilterCase Cases[] = {
    {"ConstantWeight", 16, 4, 4, 4, {}, {}},
    {"OddWeightsFirst", 12, 4, 3, 5, {}, {}},
    {"OneOddWeight", 11, 4, 5, 5, {}, {}},
    {"WithoutZero", 12, 4, 0, 12, {0}, {}},
    {"WithoutZeroAndOnes", 14, 6, 0, 14, {0, 0x3FFF}, {}},
    {"WithoutEvenWords", 12, 4, 0, 12, {0x00F, 0x033, 0x0F0, 0x3C3}, {}},
    {"OddDistance", 10, 3, 2, 6, {7, 11, 0x1F}, {}},
    {"ExcludedOutsideTheWeights", 12, 4, 2, 4, {0x7FF, 1}, {}},
    {"StartWordOfAnotherWeight", 12, 4, 4, 4, {}, {0x007}},
    {"StartWordsAndExclusions", 13, 4, 0, 9, {0x00F, 0x0F0}, {0, 0x1E00}},
    {"ZeroStartOutsideTheWeights", 12, 4, 5, 7, {0x01F}, {0}},
    {"NoWeightInReach", 8, 2, 9, 9, {}, {}},
};

TEST_P(Filtered, FastMatchesPlainAndKeepsTheFilter) {
  const FilterCase& c = GetParam();
  const Outcome plain = Plain(c);
  ASSERT_EQ(plain.failure, "");
  const CandidateFilter filter = FilterOf(c);
  const std::vector<std::uint32_t>& code = plain.words;
  EXPECT_TRUE(testing::PairwiseApart(code, c.d));
  // Beyond the start words: every word in the weights and not excluded, and every such
  // candidate left out lies closer than d to a word taken.
  for (std::size_t i = c.start.size(); i < code.size(); ++i) {
    const auto w = static_cast<std::uint32_t>(std::popcount(code[i]));
    EXPECT_TRUE(w >= c.minWeight && w <= c.maxWeight) << code[i];
    EXPECT_FALSE(filter.Excludes(code[i])) << code[i];
  }
  for (std::uint32_t x = 0; x < (1u << c.n); ++x) {
    const auto w = static_cast<std::uint32_t>(std::popcount(x));
    if (w < c.minWeight || w > c.maxWeight || filter.Excludes(x)) continue;
    EXPECT_TRUE(std::any_of(
        code.begin(), code.end(),
        [&](std::uint32_t y) { return static_cast<std::uint32_t>(std::popcount(x ^ y)) < c.d; }))
        << x << " could have been taken";
  }
  for (Kernel kernel : MachineKernels()) {
    SearchOptions options;
    options.kernel = kernel;
    options.threads = 1;
    EXPECT_TRUE(SameOutcome(plain, Fast(c, options))) << KernelLabel(kernel);
    // Slices of a few candidates on several threads: the parallel pass with its commits and
    // its survivors.
    options.sliceCandidates = 13;
    options.threads = 4;
    EXPECT_TRUE(SameOutcome(plain, Fast(c, options))) << KernelLabel(kernel) << " parallel";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Filtered, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace cdist
