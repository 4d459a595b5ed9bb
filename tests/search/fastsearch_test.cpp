// @brief The fast search on one thread against the plain one: the same words, in the same
// order, with the same failure, for every kernel of this machine.
#include <gtest/gtest.h>

#include <bit>
#include <map>

#include "search/codetable.h"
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

}  // namespace
}  // namespace cdist
