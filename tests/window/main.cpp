// @brief The window tests' entry: the platform's application first, as the program has it.
#include <gtest/gtest.h>


#include "platform/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the cases needs no window system, and CTest lists them without the test's environment.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  cdist::platform::Application application(argc, argv);
  application.StartupDone();
  return RUN_ALL_TESTS();
}
