// @brief The threads that threads = 0 stands for: the cores this process may run on.
#include <windows.h>

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "search/fastsearch.h"

namespace cdist {
namespace {

TEST(AllCores, CountsOnlyTheCoresTheProcessMayRunOn) {
  DWORD_PTR allowed = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &allowed, &system));
  EXPECT_EQ(AllCores(), static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(allowed))));
  // One core, as with `start /affinity`.
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), allowed & (~allowed + 1)));
  const unsigned onOne = AllCores();
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), allowed));
  EXPECT_EQ(onOne, 1u);
}

}  // namespace
}  // namespace cdist
