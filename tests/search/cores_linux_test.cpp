// @brief The threads that threads = 0 stands for: the cores this process may run on.
#include <sched.h>

#include <gtest/gtest.h>

#include "search/fastsearch.h"

namespace cdist {
namespace {

TEST(AllCores, CountsOnlyTheCoresTheProcessMayRunOn) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(AllCores(), static_cast<unsigned>(CPU_COUNT(&allowed)));
  // One core, as under taskset.
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned onOne = AllCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(onOne, 1u);
}

}  // namespace
}  // namespace cdist
