// @brief The table of best known bounds: whole, consistent in itself, and never beaten by a code
// that the searches build.
#include "codeops/bounds.h"

#include <gtest/gtest.h>

#include <memory>

#include "search/exception.h"
#include "search/greedy.h"
#include "search/lexicode.h"

namespace cdist {
namespace {

BoundsRow At(std::uint32_t n, std::uint32_t d) {
  const std::optional<BoundsRow> row = BestKnownBounds(n, d);
  EXPECT_TRUE(row) << "N=" << n << " D=" << d;
  return row.value_or(BoundsRow{n, d, 0, 0});
}

TEST(BestKnownBounds, HoldOneRowForEveryPairWithLowerAtMostUpper) {
  EXPECT_EQ(AllBestKnownBounds().size(), 32u * 33u / 2u);
  for (std::uint32_t n = 1; n <= 32; ++n) {
    for (std::uint32_t d = 1; d <= n; ++d) {
      const BoundsRow row = At(n, d);
      EXPECT_GE(row.lower, 2u) << "N=" << n << " D=" << d;
      EXPECT_LE(row.lower, row.upper) << "N=" << n << " D=" << d;
      EXPECT_LE(row.upper, std::uint64_t{1} << n) << "N=" << n << " D=" << d;
    }
    // The whole space and the even-weight code.
    EXPECT_EQ(At(n, 1).lower, std::uint64_t{1} << n);
    if (n >= 2) EXPECT_EQ(At(n, 2).upper, std::uint64_t{1} << (n - 1));
  }
  for (auto [n, d] : {std::pair{0u, 0u}, {5u, 0u}, {5u, 6u}, {33u, 3u}})
    EXPECT_FALSE(BestKnownBounds(n, d)) << "N=" << n << " D=" << d;
}

TEST(BestKnownBounds, AreThoseOfTheNextWidthAtTheNextDistanceForOddDistances) {
  // A(n, 2e - 1) = A(n + 1, 2e): a parity bit added, or a position taken away.
  for (std::uint32_t n = 1; n < 32; ++n) {
    for (std::uint32_t d = 1; d <= n; d += 2) {
      const BoundsRow odd = At(n, d), even = At(n + 1, d + 1);
      EXPECT_EQ(odd.lower, even.lower) << "N=" << n << " D=" << d;
      EXPECT_EQ(odd.upper, even.upper) << "N=" << n << " D=" << d;
    }
  }
}

TEST(BestKnownBounds, GrowWithTheWidthAndShrinkWithTheDistance) {
  for (std::uint32_t n = 1; n <= 32; ++n) {
    for (std::uint32_t d = 1; d <= n; ++d) {
      const BoundsRow row = At(n, d);
      if (n < 32) {
        // A position added to every word keeps the code, and taking one away at most halves it.
        EXPECT_LE(row.lower, At(n + 1, d).lower) << "N=" << n << " D=" << d;
        EXPECT_LE(row.upper, At(n + 1, d).upper) << "N=" << n << " D=" << d;
        EXPECT_LE(At(n + 1, d).lower, 2 * row.upper) << "N=" << n << " D=" << d;
      }
      if (d < n) {
        EXPECT_GE(row.lower, At(n, d + 1).lower) << "N=" << n << " D=" << d;
        EXPECT_GE(row.upper, At(n, d + 1).upper) << "N=" << n << " D=" << d;
      }
    }
  }
}

TEST(BestKnownBounds, AreNeverExceededByACodeTheSearchesBuild) {
  // Both orders at the window's limit; a code that reaches it says that more than 16384 exist.
#ifdef CD_SANITIZED
  constexpr std::uint32_t WeightWidths = 14, LexWidths = 20;
#else
  constexpr std::uint32_t WeightWidths = 18, LexWidths = 26;
#endif
  auto table = std::make_unique<CodeTable>();
  for (std::uint32_t n = 1; n <= LexWidths; ++n) {
    for (std::uint32_t d = 1; d <= n; ++d) {
      for (bool lex : {false, true}) {
        if (!lex && n > WeightWidths) continue;
        bool full = false;
        try {
          lex ? RunLexSearch(*table, n, d) : RunSearch(*table, n, d);
        } catch (const Exception&) {
          full = true;
        }
        const std::uint64_t words = table->count + (full ? 1u : 0u);
        EXPECT_LE(words, At(n, d).upper) << "N=" << n << " D=" << d << (lex ? " lex" : "");
      }
    }
  }
}

}  // namespace
}  // namespace cdist
