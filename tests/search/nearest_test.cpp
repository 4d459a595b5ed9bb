// @brief The nearest-word kernels of this machine against a plain scan: ties, tails of the
// vectors and blocks of received words.
#include "search/nearest.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "searchtestutil.h"

namespace cdist {
namespace {

NearestWord Scan(const std::vector<std::uint32_t>& code, std::uint32_t x) {
  NearestWord best{0, 99, 0};
  for (std::uint32_t i = 0; i < code.size(); ++i) {
    const auto d = static_cast<std::uint32_t>(std::popcount(code[i] ^ x));
    if (d < best.distance) best = NearestWord{i, d, 0};
    if (d == best.distance) ++best.count;
  }
  return best;
}

// Code sizes around the vectors' 8 and 16 lanes, received counts around the blocks of 4; a
// narrow width makes ties common, 32 bits makes the largest distances possible.
TEST(NearestWords, EveryKernelMatchesAScan) {
  std::mt19937 random(7);
  for (std::uint32_t bits : {5u, 32u}) {
    const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    for (std::uint32_t n : {1u, 7u, 8u, 15u, 16u, 17u, 33u, 200u}) {
      std::vector<std::uint32_t> code(n);
      for (std::uint32_t& word : code) word = random() & mask;
      std::vector<std::uint32_t> received(11);
      for (std::uint32_t& word : received) word = random() & mask;
      received[0] = code[n - 1];
      received[1] = ~code[0] & mask;
      for (Kernel kernel : testing::MachineKernels()) {
        std::vector<NearestWord> out(received.size());
        NearestWordsKernel(kernel)(code.data(), n, received.data(),
                                   static_cast<std::uint32_t>(received.size()), out.data());
        for (std::size_t k = 0; k < received.size(); ++k) {
          const NearestWord expected = Scan(code, received[k]);
          EXPECT_EQ(out[k].index, expected.index) << testing::KernelLabel(kernel) << " n=" << n;
          EXPECT_EQ(out[k].distance, expected.distance) << testing::KernelLabel(kernel);
          EXPECT_EQ(out[k].count, expected.count) << testing::KernelLabel(kernel);
        }
      }
    }
  }
}

}  // namespace
}  // namespace cdist
