// @brief The slice sizer against machines whose slices cost a fixed amount each plus their
// candidates.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "search/slicesizer.h"

namespace cdist {
namespace {

struct Machine {
  const char* name;
  std::int64_t perSliceNs;  // a slice's first and last paths
  double perCandidateNs;
  std::int64_t targetNs;
};

std::int64_t SliceNs(const Machine& m, std::uint64_t candidates) {
  return m.perSliceNs + static_cast<std::int64_t>(m.perCandidateNs * static_cast<double>(candidates));
}

// The size after enough slices to settle.
std::uint64_t Settle(SliceSizer& sizer, const Machine& m) {
  for (int i = 0; i < 200; ++i) sizer.Took(sizer.Next(), SliceNs(m, sizer.Next()));
  return sizer.Next();
}

// Where a slice's fixed cost alone is over twice the target, halving it would go on down to
// the smallest slice, all fixed cost: 24/8 under qemu took ten times as long that way.
TEST(SliceSizer, SettlesWhereItsFixedCostIsAtMostHalfASlice) {
  const Machine machines[] = {
      {"no_fixed_cost", 0, 100.0, 2'000'000},
      {"short_target", 0, 100.0, 500'000},
      {"fixed_cost_small", 50'000, 100.0, 500'000},
      {"fixed_cost_twice_the_target", 1'000'000, 1.0, 500'000},
      {"fixed_cost_three_times_the_target", 3'000'000, 10.0, 1'000'000},
      // More than the longest slice: half of it is as far as slices grow.
      {"fixed_cost_over_the_longest_slice", 5'000'000, 10.0, 2'000'000},
  };
  for (const Machine& m : machines) {
    SCOPED_TRACE(m.name);
    SliceSizer sizer(0, m.targetNs);
    const std::uint64_t size = Settle(sizer, m);
    const std::int64_t ns = SliceNs(m, size);
    EXPECT_LE(ns, 2 * sizer.TargetNs());
    EXPECT_TRUE(2 * m.perSliceNs <= ns || LongestSliceNs / 2 <= ns)
        << "slices of " << size << " take " << ns << " ns, mostly their fixed cost";
    if (m.perSliceNs == 0) {
      EXPECT_LE(m.targetNs / 2, ns);
    }
    // Once settled it stays.
    EXPECT_EQ(Settle(sizer, m), size);
  }
}

TEST(SliceSizer, ManySurvivorsHalveTheSlice) {
  const Machine m{"", 0, 100.0, 2'000'000};
  SliceSizer sizer(0, m.targetNs, 100);
  const std::uint64_t settled = Settle(sizer, m);
  sizer.Took(settled, SliceNs(m, settled), 101);
  EXPECT_EQ(sizer.Next(), settled / 2);
  for (int i = 0; i < 40; ++i) sizer.Took(sizer.Next(), 1, 101);
  EXPECT_EQ(sizer.Next(), SmallestSlice);
}

TEST(SliceSizer, AFixedSizeNeverChanges) {
  SliceSizer sizer(1000);
  for (const std::int64_t ns : {std::int64_t{1}, std::int64_t{1'000'000'000}}) {
    sizer.Took(1000, ns, 5000);
    EXPECT_EQ(sizer.Next(), 1000u);
  }
}

}  // namespace
}  // namespace cdist
