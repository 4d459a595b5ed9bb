// @brief The searches restricted to some weights and without some words: the fast search
// against the plain one restricted the same way, in either order, and what the restriction
// promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "search/exception.h"
#include "search/lexicode.h"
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

template <typename Search>
Outcome Run(Search search) {
  CodeTable& table = TestTable();
  SetCodeTableCapacity(table, MaxCodeWords);
  try {
    search(table);
  } catch (const Exception& e) {
    return Collect(table, e.what());
  }
  return Collect(table, "");
}

Outcome Plain(const FilterCase& c) {
  return Run([&](CodeTable& t) { RunPlainSearch(t, c.n, c.d, nullptr, c.start, FilterOf(c)); });
}

Outcome PlainLex(const FilterCase& c) {
  return Run(
      [&](CodeTable& t) { RunPlainLexSearch(t, c.n, c.d, nullptr, c.start, FilterOf(c)); });
}

Outcome FastLex(const FilterCase& c) {
  return Run([&](CodeTable& t) { RunLexSearch(t, c.n, c.d, nullptr, c.start, FilterOf(c)); });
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
    // In numeric order: the linear code's first basis word and the first words of one weight
    // excluded, where a branch free of words would otherwise end at a word not admitted.
    {"LinearBasisWordExcluded", 10, 3, 0, 10, {7}, {}},
    {"FirstWordsOfAWeightExcluded", 12, 4, 4, 4, {0x00F, 0x017, 0x01B, 0x01D, 0x01E, 0x027}, {}},
    {"HighWeightsOnly", 13, 5, 8, 13, {}, {}},
    {"NarrowMiddleWeights", 14, 6, 6, 8, {0x3F, 0x3F00}, {}},
};

// Beyond the start words: every word in the weights and not excluded, and every such candidate
// left out lies closer than d to a word taken.
void ExpectKeepsTheFilter(const FilterCase& c, const std::vector<std::uint32_t>& code) {
  const CandidateFilter filter = FilterOf(c);
  EXPECT_TRUE(testing::PairwiseApart(code, c.d));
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
}

TEST_P(Filtered, FastMatchesPlainAndKeepsTheFilter) {
  const FilterCase& c = GetParam();
  const Outcome plain = Plain(c);
  ASSERT_EQ(plain.failure, "");
  ExpectKeepsTheFilter(c, plain.words);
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

TEST_P(Filtered, NumericOrderMatchesPlainAndKeepsTheFilter) {
  const FilterCase& c = GetParam();
  const Outcome plain = PlainLex(c);
  ASSERT_EQ(plain.failure, "");
  ExpectKeepsTheFilter(c, plain.words);
  EXPECT_TRUE(SameOutcome(plain, FastLex(c)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Filtered, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace cdist
