// @brief Ranks of candidates: the order of the slices must be the order the plain pass visits.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "search/exception.h"
#include "search/treewalk.h"

namespace cdist {
namespace {

// The plain pass's own stepping, as a list.
std::vector<std::uint32_t> VisitOrder(std::uint32_t n, std::uint32_t w) {
  std::vector<std::uint32_t> order;
  std::uint32_t positions[32];
  for (std::uint32_t k = 0; k < w; ++k) positions[k] = k;
  for (;;) {
    std::uint32_t x = 0;
    for (std::uint32_t k = 0; k < w; ++k) x |= 1u << positions[k];
    order.push_back(x);
    // Finds the last position that can still move: position k can go no higher than n - w + k.
    // With n = 4 and w = 2, {0, 3} has its second position at the top, 3, so the first moves to 1.
    // k is signed so that it can reach -1 when none can move.
    std::int32_t k = static_cast<std::int32_t>(w) - 1;
    while (k >= 0 && positions[k] == n - w + static_cast<std::uint32_t>(k)) --k;
    if (k < 0) return order;
    ++positions[k];
    // The later positions restart right behind the moved one: {0, 3} becomes {1, 2}, so word 9 is
    // followed by 6 and the order is not numeric.
    for (std::uint32_t i = static_cast<std::uint32_t>(k) + 1; i < w; ++i) {
      positions[i] = positions[i - 1] + 1;
    }
  }
}

TEST(CombinationOrder, RanksFollowTheVisitOrder) {
  struct Case {
    std::uint32_t n, w;
  };
  for (const Case c : {Case{4, 2}, Case{5, 3}, Case{1, 1}, Case{9, 9}, Case{12, 1}, Case{16, 7},
                       Case{20, 10}}) {
    const std::vector<std::uint32_t> order = VisitOrder(c.n, c.w);
    ASSERT_EQ(order.size(), Choose(c.n, c.w));
    for (std::uint64_t rank = 0; rank < order.size(); ++rank) {
      ASSERT_EQ(CombinationAt(rank, c.n, c.w), order[rank]) << c.n << " " << c.w << " " << rank;
      ASSERT_EQ(CombinationRank(order[rank], c.n), rank);
    }
  }
}

TEST(CombinationOrder, WidestWordsAtTheEnds) {
  // The first and last candidates of the 32-bit passes, where shifts reach bit 31.
  for (std::uint32_t w = 1; w <= 32; ++w) {
    const std::uint64_t last = Choose(32, w) - 1;
    // Shifting a 32-bit value by 32 is undefined, so w = 32 gets its own mask.
    const std::uint32_t lowest = w == 32 ? 0xFFFFFFFFu : (1u << w) - 1u;
    EXPECT_EQ(CombinationAt(0, 32, w), lowest);
    EXPECT_EQ(CombinationAt(last, 32, w), lowest << (32 - w));
    EXPECT_EQ(CombinationRank(lowest << (32 - w), 32), last);
  }
  EXPECT_EQ(Choose(32, 16), 601080390u);
}

TEST(CombinationOrder, NoCombinationAtOrPastTheEnd) {
  struct Case {
    std::uint64_t rank;
    std::uint32_t n, w;
  };
  // C(4, 2) is 6, so ranks 0 to 5 exist and 6 is the first refused; 5 positions out of 4 give
  // none, so even rank 0 throws.
  for (const Case c : {Case{6, 4, 2}, Case{7, 4, 2}, Case{1, 1, 1}, Case{1, 32, 32},
                       Case{Choose(32, 16), 32, 16}, Case{~std::uint64_t{0}, 32, 16},
                       Case{0, 4, 5}}) {
    EXPECT_THROW(CombinationAt(c.rank, c.n, c.w), Exception) << c.rank << " " << c.n << " " << c.w;
  }
}

}  // namespace
}  // namespace cdist
