// @brief The fast search on one thread against the plain one: the same words, in the same
// order, with the same failure, for every kernel of this machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>

#include "search/codetable.h"
#include "search/weightpass.h"
#include "searchtestutil.h"

namespace cdist {
namespace {

using testing::KernelLabel;
using testing::MachineKernels;
using testing::Outcome;
using testing::RunFast;
using testing::RunPlain;
using testing::SameOutcome;

#ifdef CD_SANITIZED
constexpr std::uint32_t WidestCompared = 18;
constexpr std::uint32_t WidestSliced = 11;
#else
constexpr std::uint32_t WidestCompared = 22;
constexpr std::uint32_t WidestSliced = 13;
#endif

SearchOptions OneThread(Kernel kernel, std::uint64_t slice = 0) {
  SearchOptions options;
  options.threads = 1;
  options.kernel = kernel;
  options.sliceCandidates = slice;
  return options;
}

class EveryDistance : public ::testing::TestWithParam<std::uint32_t> {};

// One width per test, so that the plain reference is computed once for all variants of it.
TEST_P(EveryDistance, FastMatchesPlain) {
  const std::uint32_t n = GetParam();
  for (std::uint32_t d = 1; d <= n; ++d) {
    const Outcome plain = RunPlain(n, d);
    for (Kernel kernel : MachineKernels()) {
      EXPECT_TRUE(SameOutcome(plain, RunFast(n, d, OneThread(kernel))))
          << "N=" << n << " D=" << d << " " << KernelLabel(kernel);
      if (n > WidestSliced) continue;
      // Slices that end anywhere in the tree: every walk starts and stops mid-way.
      for (std::uint64_t slice : {1u, 13u}) {
        EXPECT_TRUE(SameOutcome(plain, RunFast(n, d, OneThread(kernel, slice))))
            << "N=" << n << " D=" << d << " " << KernelLabel(kernel) << " slice " << slice;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, EveryDistance, ::testing::Range(1u, WidestCompared + 1),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return "N" + std::to_string(info.param);
                         });

struct CapacityCase {
  std::uint32_t n;
  std::uint32_t d;
  bool fails;
  std::map<std::uint32_t, std::uint32_t> wordsByWeight;  // those that are pinned down
};

class Capacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(Capacity, LimitAtTheSameCandidate) {
  const CapacityCase& c = GetParam();
  const Outcome plain = RunPlain(c.n, c.d);
  for (Kernel kernel : MachineKernels()) {
    const Outcome fast = RunFast(c.n, c.d, OneThread(kernel));
    ASSERT_TRUE(SameOutcome(plain, fast)) << KernelLabel(kernel);
    EXPECT_EQ(fast.words.size(), MaxCodeWords);
    EXPECT_EQ(fast.failure, c.fails ? CapacityMessage() : "");
    std::map<std::uint32_t, std::uint32_t> byWeight;
    for (std::uint32_t word : fast.words) ++byWeight[std::popcount(word)];
    for (const auto& [weight, count] : c.wordsByWeight) {
      EXPECT_EQ(byWeight[weight], count) << "weight " << weight;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limit, Capacity,
    ::testing::Values(
        // All 16384 words of 14 bits, and no failure.
        CapacityCase{14, 1, false, {{0, 1}, {7, 3432}, {14, 1}}},
        // The first candidate of weight 8 (255) would be the 16385th word.
        CapacityCase{15, 1, true, {{0, 1}, {1, 15}, {7, 6435}, {8, 0}}},
        CapacityCase{15, 2, false, {{1, 0}, {2, 105}, {14, 15}}},
        // At candidate 510 (bits 1 to 8): 9949 words of weight 0 to 6 and 6435 of weight 8.
        CapacityCase{16, 2, true, {{6, 8008}, {7, 0}, {8, 6435}}},
        // In the pass of weight 4: 5489 words of weight 0 to 3 and 10895 of weight 4.
        CapacityCase{32, 1, true, {{3, 4960}, {4, 10895}, {5, 0}}}),
    [](const ::testing::TestParamInfo<CapacityCase>& info) {
      return "N" + std::to_string(info.param.n) + "D" + std::to_string(info.param.d);
    });

struct StartCase {
  std::uint32_t n;
  std::uint32_t d;
  std::vector<std::uint32_t> start;
};

class StartWords : public ::testing::TestWithParam<StartCase> {};

// Start words of odd weight break the even weights that the odd-weight shortcut needs; one of
// weight below d keeps 0 out, so every weight from 1 on is visited.
TEST_P(StartWords, FastMatchesPlainAndBeginsWithThem) {
  const StartCase& c = GetParam();
  if (c.n > WidestCompared) GTEST_SKIP() << "too slow for this build";
  const testing::SearchStart start{c.start};
  const Outcome plain = RunPlain(c.n, c.d, start);
  ASSERT_GE(plain.words.size(), c.start.size());
  EXPECT_TRUE(std::equal(c.start.begin(), c.start.end(), plain.words.begin()));
  EXPECT_TRUE(testing::PairwiseApart(plain.words, c.d));
  for (Kernel kernel : MachineKernels()) {
    EXPECT_TRUE(SameOutcome(plain, RunFast(c.n, c.d, OneThread(kernel), nullptr, start)))
        << KernelLabel(kernel);
    if (c.n > WidestSliced) continue;
    EXPECT_TRUE(SameOutcome(plain, RunFast(c.n, c.d, OneThread(kernel, 7), nullptr, start)))
        << KernelLabel(kernel) << " slice 7";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spread, StartWords,
    ::testing::Values(StartCase{6, 2, {1}}, StartCase{10, 4, {1}}, StartCase{12, 4, {7, 0xF0}},
                      StartCase{13, 3, {0x1FFF}}, StartCase{14, 2, {0x2001}},
                      StartCase{16, 6, {0x3F, 0xFC00}}, StartCase{16, 5, {0x1F, 0x3E0}},
                      StartCase{18, 4, {0x3FFFF}}, StartCase{19, 7, {0x5}},
                      StartCase{20, 3, {5, 0xF0000}}, StartCase{20, 8, {0x7}},
                      StartCase{22, 6, {0x155555}}, StartCase{22, 8, {0x3, 0x3FFC00}}),
    [](const ::testing::TestParamInfo<StartCase>& info) {
      return "N" + std::to_string(info.param.n) + "D" + std::to_string(info.param.d) + "_" +
             std::to_string(info.index);
    });

// Each pass on its own, on a table that holds anything: the pass does not lean on what the
// passes before it would have left there.
TEST(OnePass, AddsWhatThePlainPassAddsOnAnyTable) {
  struct Case {
    std::uint32_t n, w, d;
    std::vector<std::uint32_t> held;
    int added = -1;  // where known
  } cases[] = {
      {12, 5, 4, {0}},     // a fresh table, as ResetCodeTable leaves it
      {12, 3, 4, {0}, 0},  // every word of weight 3 lies at 3 from 0
      {14, 7, 6, {0, 0x3F}},  {16, 9, 2, {0}},
      {10, 3, 4, {1, 0x3E0}}, {16, 4, 3, {0x7, 0x38, 0xFF00}},
  };
  static CodeTable plain, fast;
  for (const Case& c : cases) {
    for (CodeTable* t : {&plain, &fast}) {
      t->width = c.n;
      t->count = 0;
      for (std::uint32_t word : c.held) AppendCodeWord(*t, word);
    }
    PlainSearchWeightClass(plain, c.w, c.d);
    const std::vector<std::uint32_t> expected(plain.words, plain.words + plain.count);
    if (c.added >= 0) {
      EXPECT_EQ(expected.size(), c.held.size() + c.added) << "N=" << c.n << " w=" << c.w;
    }
    for (Kernel kernel : MachineKernels()) {
      fast.count = static_cast<std::uint32_t>(c.held.size());
      SearchWeightClass(fast, c.w, c.d, nullptr, OneThread(kernel));
      EXPECT_EQ(std::vector<std::uint32_t>(fast.words, fast.words + fast.count), expected)
          << "N=" << c.n << " w=" << c.w << " D=" << c.d << " " << KernelLabel(kernel);
    }
  }
}

struct LargeCase {
  std::uint32_t n;
  std::uint32_t d;
  std::uint32_t capacity;
  std::uint32_t words;
  bool fails;
};

class LargeCapacity : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeCapacity, FastMatchesPlainPastTheWindowsLimit) {
  const LargeCase& c = GetParam();
  const testing::SearchStart start{{}, c.capacity};
  const Outcome plain = RunPlain(c.n, c.d, start);
  EXPECT_EQ(plain.words.size(), c.words);
  EXPECT_EQ(plain.failure, c.fails ? CapacityMessage(c.capacity) : "");
  for (Kernel kernel : MachineKernels()) {
    EXPECT_TRUE(SameOutcome(plain, RunFast(c.n, c.d, OneThread(kernel), nullptr, start)))
        << KernelLabel(kernel);
  }
}

INSTANTIATE_TEST_SUITE_P(Words, LargeCapacity,
                         ::testing::Values(
#ifndef CD_SANITIZED
                             LargeCase{20, 3, 100000, 32768, false},
                             LargeCase{21, 4, 100000, 32768, false},
                             // 2^16 words: a 16-bit count or index would wrap here.
                             LargeCase{17, 2, 70000, 65536, false},
#endif
                             LargeCase{16, 2, 40000, 32768, false},
                             LargeCase{20, 3, 20000, 20000, true},
                             // Exactly K words is a success.
                             LargeCase{16, 2, 32768, 32768, false}, LargeCase{8, 4, 16, 16, false},
                             LargeCase{8, 4, 15, 15, true}, LargeCase{8, 4, 1, 1, true}),
                         [](const ::testing::TestParamInfo<LargeCase>& info) {
                           return "N" + std::to_string(info.param.n) + "D" +
                                  std::to_string(info.param.d) + "K" +
                                  std::to_string(info.param.capacity);
                         });

}  // namespace
}  // namespace cdist
