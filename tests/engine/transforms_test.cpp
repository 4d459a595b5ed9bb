/*
 * Checks the operations that change a code table in place: XOR, bit swaps, random swaps and
 * sorting. The fixture loads words, a test runs the operation and compares the words read back.
 * Random swaps draw from the global RandomSeed, so tests set it before they expect a certain
 * sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "codeops/transforms.h"

namespace cdist {
namespace {

class Transforms : public ::testing::Test {
 protected:
  // Does not check the size: more than MaxCodeWords words would run past the array. Words beyond
  // the new count keep their earlier values.
  void Load(std::uint32_t n, std::vector<std::uint32_t> words) {
    table->width = n;
    table->count = static_cast<std::uint32_t>(words.size());
    std::copy(words.begin(), words.end(), table->words);
  }
  std::vector<std::uint32_t> Words() const { return {table->words, table->words + table->count}; }

  std::unique_ptr<CodeTable> table = std::make_unique<CodeTable>();
};

TEST_F(Transforms, XorTwiceRestoresTheCode) {
  Load(8, {0, 15, 51});
  XorAll(*table, 255);
  EXPECT_EQ(Words(), (std::vector<std::uint32_t>{255, 240, 204}));
  XorAll(*table, 255);
  EXPECT_EQ(Words(), (std::vector<std::uint32_t>{0, 15, 51}));
}

// With positions 0 and 3, 5 (0101) becomes 12 (1100), while 9 has both bits set and 6 neither, so
// they stay. Positions 32 and 35 act as 0 and 3.
TEST_F(Transforms, SwapBitsExchangesTwoPositionsInEveryWord) {
  struct {
    std::uint32_t a, b;
    std::vector<std::uint32_t> before, after;
  } cases[] = {
      {0, 3, {1, 5, 9, 6}, {8, 12, 9, 6}},
      {3, 0, {1, 5, 9, 6}, {8, 12, 9, 6}},
      {4, 4, {1, 16, 31}, {1, 16, 31}},
      {0, 31, {1, 0x80000000u, 0x80000001u}, {0x80000000u, 1, 0x80000001u}},
      {32, 35, {1, 8}, {8, 1}},  // positions are taken modulo 32
  };
  for (const auto& c : cases) {
    Load(32, c.before);
    SwapBits(*table, c.a, c.b);
    EXPECT_EQ(Words(), c.after) << c.a << "," << c.b;
  }
}

TEST(RandomSwaps, DrawTheReproducibleSequenceOfPairs) {
  struct {
    std::uint32_t n;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  } cases[] = {
      {8, {{0, 0}, {6, 1}, {2, 5}, {2, 1}, {2, 3}, {0, 3}}},
      {32, {{0, 1}, {27, 6}, {8, 21}}},
  };
  for (const auto& c : cases) {
    // The seed is shared by the whole process, so each case starts it anew.
    RandomSeed = 0;
    for (const auto& [first, second] : c.pairs) {
      EXPECT_EQ(RandomBelow(c.n), first);
      EXPECT_EQ(RandomBelow(c.n), second);
    }
  }
  RandomSeed = 0;
  EXPECT_EQ(RandomBelow(0), 0u);
}

TEST_F(Transforms, RandomSwapsFollowTheDrawnPairsAndContinueTheSequence) {
  // N = 8 draws (0,0), (6,1), (2,5), then (2,1), (2,3), (0,3).
  Load(8, {1u << 1, 1u << 6, 1u << 2});
  RandomSeed = 0;
  RandomSwaps(*table, 3);
  // bit 1 -> 6 -> 6; bit 6 -> 1 -> 1; bit 2 -> 2 -> 5
  EXPECT_EQ(Words(), (std::vector<std::uint32_t>{1u << 6, 1u << 1, 1u << 5}));
  // The seed is not reset here, so the second call must take up the fourth pair.
  RandomSwaps(*table, 3);
  // (2,1): 6,2,5; (2,3): 6,3,5; (0,3): 6,0,5
  EXPECT_EQ(Words(), (std::vector<std::uint32_t>{1u << 6, 1u << 0, 1u << 5}));
}

TEST_F(Transforms, RandomSwapsOnAnEmptyOrOneBitCodeStillAdvanceTheGenerator) {
  for (std::uint32_t n : {0u, 1u}) {
    Load(n, n == 0 ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{0, 1});
    const std::vector<std::uint32_t> before = Words();
    RandomSeed = 0;
    RandomSwaps(*table, 5);
    EXPECT_EQ(Words(), before);
    std::uint32_t seed = 0;
    // Repeats the generator's step, wrapping modulo 2^32, ten times for five swaps. The draws must
    // happen even where no swap can change a word, or later sequences would shift.
    for (int i = 0; i < 10; ++i) seed = seed * 134775813u + 1u;
    EXPECT_EQ(RandomSeed, seed) << "two draws per iteration";
  }
}

// Compared as signed numbers, 2147483648 and 4294967295 would come before 0.
TEST_F(Transforms, SortIsAscendingAndUnsigned) {
  struct {
    std::vector<std::uint32_t> before, after;
  } cases[] = {
      {{}, {}},
      {{7}, {7}},
      {{0, 4294967295u, 1, 2147483648u}, {0, 1, 2147483648u, 4294967295u}},
      {{255, 240, 204, 195, 170, 165, 153, 150, 105, 102, 90, 85, 60, 51, 15, 0},
       {0, 15, 51, 60, 85, 90, 102, 105, 150, 153, 165, 170, 195, 204, 240, 255}},
  };
  for (const auto& c : cases) {
    Load(32, c.before);
    SortWords(*table);
    EXPECT_EQ(Words(), c.after);
  }
  std::vector<std::uint32_t> many;
  // Fills the table to its capacity. The odd multiplier makes the products distinct modulo 2^32
  // and scatters their order.
  for (std::uint32_t i = 0; i < MaxCodeWords; ++i) many.push_back(i * 2654435761u);
  Load(32, many);
  SortWords(*table);
  std::sort(many.begin(), many.end());
  EXPECT_EQ(Words(), many);
}

}  // namespace
}  // namespace cdist
