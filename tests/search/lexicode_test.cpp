// @brief The numeric-order search against its plain pass, word for word: the linear build by
// either way of finding a basis word, start words, the capacity failure and a stop.
#include "search/lexicode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <random>
#include <string>
#include <vector>

#include "search/exception.h"
#include "searchtestutil.h"

namespace cdist {
namespace {

using testing::Outcome;
using testing::SameOutcome;
using testing::SearchStart;
using testing::TestTable;

#ifdef CD_SANITIZED
constexpr std::uint32_t WidestOracle = 10;
#else
constexpr std::uint32_t WidestOracle = 13;
#endif

template <typename Search>
Outcome Run(const SearchStart& start, Search search) {
  CodeTable& table = TestTable();
  SetCodeTableCapacity(table, start.capacity);
  std::string failure;
  try {
    search(table);
  } catch (const Exception& e) {
    failure = e.what();
  }
  return {{table.words, table.words + table.count}, failure};
}

Outcome Plain(std::uint32_t n, std::uint32_t d, const SearchStart& start = {}) {
  return Run(start, [&](CodeTable& t) { RunPlainLexSearch(t, n, d, nullptr, start.words); });
}

Outcome Fast(std::uint32_t n, std::uint32_t d, const SearchStart& start = {},
             const LexSearchOptions& options = {}, const ProgressPoll* poll = nullptr) {
  return Run(start,
             [&](CodeTable& t) { RunLexSearch(t, n, d, poll, start.words, {}, options); });
}

// Both ways of finding the next basis word: the cosets listed, and the walk alone.
const LexSearchOptions Ways[] = {LexSearchOptions{}, LexSearchOptions{0}};

TEST(LexSearch, EqualsThePlainPassOnEveryPairOfSmallWidths) {
  for (std::uint32_t n = 1; n <= WidestOracle; ++n) {
    for (std::uint32_t d = 1; d <= n; ++d) {
      const Outcome expected = Plain(n, d);
      for (const LexSearchOptions& way : Ways) {
        EXPECT_TRUE(SameOutcome(expected, Fast(n, d, {}, way)))
            << "N=" << n << " D=" << d << " coset bits " << way.cosetBits;
      }
    }
  }
}

#ifndef CD_SANITIZED
TEST(LexSearch, EqualsThePlainPassAtSixteenBitsUpToTheCapacityFailure) {
  // D = 2 has 32768 words: the failure comes at the same word.
  for (std::uint32_t d = 2; d <= 16; d += 2) {
    EXPECT_TRUE(SameOutcome(Plain(16, d), Fast(16, d))) << "D=" << d;
  }
}
#endif

TEST(LexSearch, StopsAtTheCapacityWhereThePlainPassDoes) {
  struct {
    std::uint32_t n, d, capacity;
  } cases[] = {{8, 3, 1}, {8, 3, 2}, {8, 3, 3}, {8, 3, 16}, {8, 3, 20}, {12, 4, 255}, {1, 1, 2}};
  for (const auto& c : cases) {
    const SearchStart start{{}, c.capacity};
    const Outcome expected = Plain(c.n, c.d, start);
    EXPECT_TRUE(SameOutcome(expected, Fast(c.n, c.d, start)))
        << "N=" << c.n << " D=" << c.d << " K=" << c.capacity;
  }
}

TEST(LexSearch, WithStartWordsEqualsThePlainPass) {
  // Start words pairwise apart, drawn at random, in random order; the codes they give are not
  // linear, so every word comes from the walk.
  std::mt19937 random(34);
  for (std::uint32_t n = 4; n <= WidestOracle - 1; ++n) {
    for (std::uint32_t d = 2; d <= n / 2 + 1; ++d) {
      SearchStart start;
      for (int tries = 0; tries < 6; ++tries) {
        const std::uint32_t word = random() & ((1u << n) - 1u);
        bool apart = true;
        for (std::uint32_t w : start.words)
          apart = apart && static_cast<std::uint32_t>(std::popcount(w ^ word)) >= d;
        if (apart) start.words.push_back(word);
      }
      EXPECT_TRUE(SameOutcome(Plain(n, d, start), Fast(n, d, start)))
          << "N=" << n << " D=" << d << " first start word " << start.words[0];
    }
  }
  // A start word that is also a candidate is not kept twice; a full table fails alike.
  const SearchStart repeated{{7, 0, 56}, 6};
  EXPECT_TRUE(SameOutcome(Plain(6, 3, repeated), Fast(6, 3, repeated)));
}

TEST(LexSearch, FindsTheSameBasisWordsEitherWayOnWideCodes) {
  // Past the plain pass's reach: the walk alone against the cosets listed, where both are quick.
  struct {
    std::uint32_t n, d, words;
  } cases[] = {{24, 8, 4096}, {22, 7, 2048}, {26, 11, 128}, {28, 13, 32}, {30, 17, 4},
               {32, 16, 64},  {27, 26, 2},   {31, 9, 4096}};
  for (const auto& c : cases) {
    const Outcome listed = Fast(c.n, c.d);
    EXPECT_EQ(listed.words.size(), c.words) << "N=" << c.n << " D=" << c.d;
    EXPECT_TRUE(SameOutcome(listed, Fast(c.n, c.d, {}, Ways[1]))) << "N=" << c.n << " D=" << c.d;
  }
}

TEST(LexSearch, AStopKeepsTheWordsFoundSoFar) {
  // The flag stays set when the pump throws: the first check stops the search.
  std::atomic<std::uint8_t> pending{1};
  ProgressPoll poll;
  poll.pending = &pending;
  poll.pumpMessages = [] { throw Exception("Process stopped!"); };
  const Outcome expected = Plain(12, 3);
  for (const SearchStart& start : {SearchStart{}, SearchStart{{5}}}) {
    const Outcome stopped = Fast(12, 3, start, {}, &poll);
    EXPECT_EQ(stopped.failure, "Process stopped!");
    const Outcome whole = start.words.empty() ? expected : Plain(12, 3, start);
    ASSERT_LT(stopped.words.size(), whole.words.size());
    EXPECT_TRUE(std::equal(stopped.words.begin(), stopped.words.end(), whole.words.begin()));
  }
}

}  // namespace
}  // namespace cdist
