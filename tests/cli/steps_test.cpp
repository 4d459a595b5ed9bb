// @brief The command line's transforms: the same as the engine's, and a stop between them or
// inside a long random-swap step.
#include "cli/steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "codeops/transforms.h"

namespace cdist::cli {
namespace {

using Kind = TransformStep::Kind;

std::unique_ptr<CodeTable> SomeCode() {
  auto table = std::make_unique<CodeTable>();
  table->width = 12;
  table->count = 300;
  for (std::uint32_t i = 0; i < table->count; ++i) table->words[i] = (i * 2654435761u) & 0xFFFu;
  return table;
}

bool SameWords(const CodeTable& a, const CodeTable& b) {
  return a.count == b.count && std::equal(a.words, a.words + a.count, b.words);
}

TEST(Steps, WithoutAStopTheyAreTheEngineTransformsInOrder) {
  const std::vector<TransformStep> steps = {
      {Kind::RandomSwaps, 10000}, {Kind::Xor, 0xABC}, {Kind::Swap, 11, 2},
      {Kind::RandomSwaps, 257},   {Kind::Sort},       {Kind::RandomSwaps, 1}};
  auto expected = SomeCode();
  RandomSeed = 0;
  RandomSwaps(*expected, 10000);
  XorAll(*expected, 0xABC);
  SwapBits(*expected, 11, 2);
  RandomSwaps(*expected, 257);
  SortWords(*expected);
  RandomSwaps(*expected, 1);
  const std::uint32_t expectedSeed = RandomSeed;

  auto table = SomeCode();
  RandomSeed = 0;
  EXPECT_TRUE(ApplySteps(*table, steps, [] { return false; }));
  EXPECT_TRUE(SameWords(*expected, *table));
  EXPECT_EQ(RandomSeed, expectedSeed);
}

TEST(Steps, AStopEndsThemAtOnce) {
  struct Case {
    const char* name;
    std::vector<TransformStep> steps;
    int asksBeforeStop;  // the stop request says yes from this question on
    bool untouched;      // the table is still the found code
  };
  const Case cases[] = {
      {"before_the_first_step", {{Kind::Xor, 1}}, 0, true},
      {"between_steps", {{Kind::Sort}, {Kind::Xor, 1}, {Kind::Swap, 0, 1}}, 1, false},
      // The one step is asked about once before it starts: the second question is inside it.
      {"inside_a_random_swap_step", {{Kind::RandomSwaps, 10000}}, 1, false},
  };
  for (const Case& c : cases) {
    auto table = SomeCode();
    const auto found = SomeCode();
    RandomSeed = 0;
    int asked = 0;
    EXPECT_FALSE(ApplySteps(*table, c.steps, [&] { return asked++ >= c.asksBeforeStop; }))
        << c.name;
    EXPECT_EQ(asked, c.asksBeforeStop + 1) << c.name;
    EXPECT_EQ(SameWords(*found, *table), c.untouched) << c.name;
  }
}

}  // namespace
}  // namespace cdist::cli
