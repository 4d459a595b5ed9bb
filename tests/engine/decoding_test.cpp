// @brief Decoding against a plain scan on a small code with ties and words beyond reach, on
// one thread and on several, with each kernel of this machine.
#include "codeops/decoding.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "search/kernels.h"

namespace cdist {
namespace {

CodeTable& Table(std::uint32_t bits, const std::vector<std::uint32_t>& words) {
  static CodeTable table;
  SetCodeTableCapacity(table, static_cast<std::uint32_t>(words.size()));
  table.width = bits;
  for (std::uint32_t word : words) AppendCodeWord(table, word);
  return table;
}

struct Expected {
  std::uint32_t nearest;
  std::uint32_t distance;
  std::uint32_t ties;
};

Expected Scan(const std::vector<std::uint32_t>& code, std::uint32_t x) {
  Expected best{0, 99, 0};
  for (std::uint32_t y : code) {
    const auto d = static_cast<std::uint32_t>(std::popcount(x ^ y));
    if (d < best.distance) best = Expected{y, d, 0};
    if (d == best.distance) ++best.ties;
  }
  return best;
}

std::string Line(std::uint32_t x, const Expected& e, std::uint32_t radius) {
  return std::to_string(x) + " " + std::to_string(e.nearest) + " " + std::to_string(e.distance) +
         (e.distance > radius ? " none"
          : e.ties == 1       ? " unique"
                              : " tie " + std::to_string(e.ties)) +
         "\n";
}

// Every received word of 6 bits against a code of distance 3 whose words are not in order:
// the nearest is the first in code order, not the smallest.
TEST(Decoding, EveryWordAgainstAScan) {
  const std::vector<std::uint32_t> words = {0x3F, 0x07, 0x38, 0x00, 0x15};
  const CodeTable& code = Table(6, words);
  std::vector<std::uint32_t> received(64);
  for (std::uint32_t x = 0; x < 64; ++x) received[x] = x;
  for (Kernel kernel : AvailableKernels()) {
    for (unsigned threads : {1u, 3u}) {
      SearchOptions options;
      options.kernel = kernel;
      options.threads = threads;
      const std::vector<NearestWord> nearest = DecodeWords(code, received, nullptr, options);
      for (std::uint32_t radius : {0u, 1u, 6u}) {
        std::string expected;
        for (std::uint32_t x : received) expected += Line(x, Scan(words, x), radius);
        EXPECT_EQ(DecodeReport(code, received, nearest, radius), expected)
            << KernelName(kernel) << " radius " << radius;
      }
    }
  }
  // The lines themselves, for one of each kind.
  const std::vector<std::uint32_t> some = {0x07, 0x06, 0x05, 0x2A};
  const std::vector<NearestWord> nearest = DecodeWords(code, some, nullptr, SearchOptions{});
  EXPECT_EQ(DecodeReport(code, some, nearest, 1),
            "7 7 0 unique\n6 7 1 unique\n5 7 1 tie 2\n42 56 2 none\n");
}

// Enough comparisons for every thread to take a part: the same answers as one thread.
TEST(Decoding, ThreadsShareTheWork) {
  std::mt19937 random(3);
  std::vector<std::uint32_t> words(1000);
  for (std::uint32_t& word : words) word = random() & 0xFFFFF;
  const CodeTable& code = Table(20, words);
  std::vector<std::uint32_t> received(20000);
  for (std::uint32_t& word : received) word = random() & 0xFFFFF;
  SearchOptions one;
  one.threads = 1;
  one.kernel = Kernel::Scalar;
  SearchOptions every;
  every.threads = 8;
  const std::vector<NearestWord> a = DecodeWords(code, received, nullptr, one);
  const std::vector<NearestWord> b = DecodeWords(code, received, nullptr, every);
  EXPECT_EQ(DecodeReport(code, received, a, 20), DecodeReport(code, received, b, 20));
}

TEST(Decoding, CorrectingRadius) {
  EXPECT_EQ(CorrectingRadius(1, 8), 0u);
  EXPECT_EQ(CorrectingRadius(4, 8), 1u);
  EXPECT_EQ(CorrectingRadius(5, 8), 2u);
  EXPECT_EQ(CorrectingRadius(std::nullopt, 8), 8u);
}

}  // namespace
}  // namespace cdist
