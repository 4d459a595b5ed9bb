#include "search/greedy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "search/codetable.h"
#include "search/exception.h"
#include "search/progress.h"
#include "search/weightpass.h"

namespace cdist {
namespace {

std::vector<std::uint32_t> Words(const CodeTable& table) {
  return {table.words, table.words + table.count};
}

struct CodeCase {
  std::uint32_t n, d;
  std::vector<std::uint32_t> words;
};

class KnownCodes : public ::testing::TestWithParam<CodeCase> {};

// The words are compared in the order they were accepted, so the same set in another order fails.
TEST_P(KnownCodes, AreBuiltWordForWord) {
  const CodeCase& c = GetParam();
  auto table = std::make_unique<CodeTable>();
  RunSearch(*table, c.n, c.d);
  EXPECT_EQ(Words(*table), c.words);
  EXPECT_EQ(table->width, c.n);
}

// For N = 5 and D = 3, the search holds 0 and 7 and then tries 11, 19, 13 and 21, each at distance
// 2 from 7. 25 is at distance 4 from 7 and is accepted. Later 30 is at distance 3 from both 7 and
// 25. For N = 32 and D = 31 the all-ones word is refused, being at distance 1 from 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownCodes,
    ::testing::Values(
        CodeCase{1, 1, {0, 1}}, CodeCase{3, 1, {0, 1, 2, 4, 3, 5, 6, 7}},
        CodeCase{3, 2, {0, 3, 5, 6}}, CodeCase{4, 2, {0, 3, 5, 9, 6, 10, 12, 15}},
        CodeCase{5, 3, {0, 7, 25, 30}}, CodeCase{6, 3, {0, 7, 25, 42, 52, 51, 45, 30}},
        CodeCase{7, 3, {0, 7, 25, 97, 42, 82, 76, 52, 75, 51, 45, 85, 30, 102, 120, 127}},
        CodeCase{8, 4, {0, 15, 51, 195, 85, 165, 153, 105, 150, 102, 90, 170, 60, 204, 240, 255}},
        CodeCase{16, 8, {0,     255,   3855,  61455, 13107, 52275, 50115, 15555,
                         21845, 43605, 42405, 23205, 39321, 26265, 26985, 38505,
                         27030, 38550, 39270, 26214, 42330, 23130, 21930, 43690,
                         49980, 15420, 13260, 52428, 4080,  61680, 65280, 65535}},
        CodeCase{32, 31, {0, 2147483647u}}, CodeCase{32, 32, {0, 4294967295u}}));

TEST(Search, GivesTheKnownCounts) {
  struct {
    std::uint32_t n, d, count;
  } cases[] = {{10, 3, 64},   {11, 4, 64},   {12, 3, 256},   {15, 3, 2048},
               {16, 3, 2048}, {16, 4, 2048}, {20, 5, 1302},  {24, 8, 4096}};
  auto table = std::make_unique<CodeTable>();
  for (const auto& c : cases) {
    RunSearch(*table, c.n, c.d);
    EXPECT_EQ(table->count, c.count) << "N=" << c.n << " D=" << c.d;
  }
}

TEST(Search, VisitsEachWeightInCombinationOrder) {
  // With D = 1 every candidate is accepted, so the table shows the visiting order.
  struct {
    std::uint32_t n, w;
    std::vector<std::uint32_t> order;
  } cases[] = {{4, 2, {3, 5, 9, 6, 10, 12}},
               {5, 3, {7, 11, 19, 13, 21, 25, 14, 22, 26, 28}},
               {6, 1, {1, 2, 4, 8, 16, 32}},
               {6, 6, {63}},
               {32, 32, {0xFFFFFFFFu}}};
  auto table = std::make_unique<CodeTable>();
  for (const auto& c : cases) {
    table->width = c.n;
    table->count = 0;
    SearchWeightClass(*table, c.w, 1);
    EXPECT_EQ(Words(*table), c.order) << "N=" << c.n << " w=" << c.w;
  }
}

// An independent greedy: candidates by weight, each weight's position sets generated
// recursively in lexicographic order, every candidate compared with every accepted word.
std::vector<std::uint32_t> ReferenceGreedy(std::uint32_t n, std::uint32_t d) {
  std::vector<std::uint32_t> code{0};
  // Returning at the first word that is too near drops the candidate; one that passes them all is
  // added and counts against later candidates.
  auto consider = [&](std::uint32_t x) {
    for (std::uint32_t y : code)
      if (static_cast<std::uint32_t>(__builtin_popcount(x ^ y)) < d) return;
    code.push_back(x);
  };
  std::vector<std::uint32_t> positions;
  // A lambda cannot name itself, so it gets itself as the parameter self. The argument left is the
  // number of positions still to choose, and at 0 the chosen ones form a word.
  auto place = [&](auto&& self, std::uint32_t first, std::uint32_t left) -> void {
    if (left == 0) {
      std::uint32_t x = 0;
      for (std::uint32_t p : positions) x |= 1u << p;
      consider(x);
      return;
    }
    // The bound leaves room for the positions still to come: with n = 4 and left = 2, p ends at 2.
    // Taking p in rising order yields {0,1}, {0,2}, {0,3}, {1,2}, which are the words 3, 5, 9, 6.
    for (std::uint32_t p = first; p + left <= n; ++p) {
      positions.push_back(p);
      self(self, p + 1, left - 1);
      positions.pop_back();
    }
  };
  // Weights below d are skipped because such words are nearer than d to the zero word.
  for (std::uint32_t w = d; w <= n; ++w) place(place, 0, w);
  return code;
}

TEST(Search, MatchesAnIndependentGreedyForSmallWidths) {
  auto table = std::make_unique<CodeTable>();
  for (std::uint32_t n = 1; n <= 12; ++n) {
    for (std::uint32_t d = 1; d <= n; ++d) {
      RunSearch(*table, n, d);
      const std::vector<std::uint32_t> words = Words(*table);
      ASSERT_EQ(words, ReferenceGreedy(n, d)) << "N=" << n << " D=" << d;
      for (std::size_t i = 0; i < words.size(); ++i) {
        // Two shifts together move by n, and neither reaches 32 even for n = 32, where a single
        // shift by n would be undefined.
        ASSERT_LT(words[i] >> 1 >> (n - 1), 1u);  // fits in n bits
        for (std::size_t j = 0; j < i; ++j)
          ASSERT_GE(__builtin_popcount(words[i] ^ words[j]), static_cast<int>(d));
      }
    }
  }
}

std::uint32_t Weight(std::uint32_t x) { return static_cast<std::uint32_t>(__builtin_popcount(x)); }

// Both 14 bits with D = 1 and 15 bits with D = 2 give exactly 2^14 = 16384 words, so the table is
// full without a failure. For N = 15 and D = 1 the weights 0 to 6 take 9949 places, and the
// remaining 6435 are just the words of weight 7, ending with 0x7F << 8. For N = 32 and D = 1,
// weights 0 to 3 take 5489 and leave 10895 for weight 4.
TEST(Search, CapacityEndsTheSearchAtTheRightCandidate) {
  struct {
    std::uint32_t n, d;
    bool fails;
    std::uint32_t lastWord;           // the last word held when it fails, 0 otherwise
    std::vector<std::uint32_t> byWeight;  // words held of weight 0, 1, ...
  } cases[] = {
      {14, 1, false, 0, {}},
      {15, 1, true, 0x7Fu << 8, {1, 15, 105, 455, 1365, 3003, 5005, 6435}},
      {15, 2, false, 0, {}},
      {16, 2, true, 0, {1, 0, 120, 0, 1820, 0, 8008, 0, 6435}},
      {32, 1, true, 0, {1, 32, 496, 4960, 10895}},
  };
  auto table = std::make_unique<CodeTable>();
  for (const auto& c : cases) {
    SCOPED_TRACE("N=" + std::to_string(c.n) + " D=" + std::to_string(c.d));
    bool failed = false;
    try {
      RunSearch(*table, c.n, c.d);
    } catch (const Exception& e) {
      failed = true;
      EXPECT_STREQ(e.what(), "Too many numbers (more than 16384)");
    }
    EXPECT_EQ(failed, c.fails);
    EXPECT_EQ(table->count, MaxCodeWords);
    // Rows that do not fail carry no counts by weight, so there is nothing more to compare.
    if (!c.fails) continue;
    std::vector<std::uint32_t> byWeight(c.byWeight.size());
    for (std::uint32_t i = 0; i < table->count; ++i) {
      const std::uint32_t w = Weight(table->words[i]);
      // Stops the test before a word of unexpected weight would index past the end of the counts.
      ASSERT_LT(w, byWeight.size());
      ++byWeight[w];
    }
    EXPECT_EQ(byWeight, c.byWeight);
    if (c.lastWord != 0) {
      EXPECT_EQ(table->words[table->count - 1], c.lastWord);
    }
  }
}

TEST(Search, CapacityWithEvenWeightsFailsAtCandidate510) {
  // The 16385th word would be 510 (bits 1 to 8): every weight-8 word held contains bit 0.
  auto table = std::make_unique<CodeTable>();
  EXPECT_THROW(RunSearch(*table, 16, 2), Exception);
  std::uint32_t withBit0 = 0;
  for (std::uint32_t i = 0; i < table->count; ++i)
    if (Weight(table->words[i]) == 8) withBit0 += table->words[i] & 1u;
  // With bit 0 fixed, the other seven bits go into 15 positions, which makes 6435 words. Reaching
  // that number shows that this whole group was held before the table filled.
  EXPECT_EQ(withBit0, 6435u);
}

// A pump that throws at its k-th call, as Stop does, with a ticker thread that keeps setting the
// flag so that the polls land anywhere inside a pass.
class StoppingPoll {
 public:
  explicit StoppingPoll(int stopAt) {
    poll.pending = &pending;
    // The throw leaves the poll at its first step, before the progress text and before the flag is
    // cleared. The counter needs no lock, as the ticker thread does not touch it.
    poll.pumpMessages = [this, stopAt] {
      if (++polls == stopAt) throw Exception("Process stopped!");
    };
    // The thread is started in the constructor's body, when the members declared after poll
    // already exist. It uses this, so the object must stay where it is until the thread has ended.
    ticker = std::thread([this] {
      started.store(true);
      while (!done.load()) {
        pending.store(1, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    });
    // A thread may take longer to start than the search takes.
    while (!started.load()) std::this_thread::yield();
  }
  // The ticker loops until done is set, so the join has to come second. Destroying a thread that
  // was not joined would end the program.
  ~StoppingPoll() {
    done.store(true);
    ticker.join();
  }

  // The flag starts set, so the first check for a poll finds one due without waiting for the
  // ticker.
  std::atomic<std::uint8_t> pending{1};
  ProgressPoll poll;

 private:
  int polls = 0;
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  std::thread ticker;
};

// An uninterrupted search gives the reference of 1302 words. A stopped one may hold fewer, but
// those must be its first words, unchanged.
TEST(Search, StopDuringAPassKeepsAnExactPrefix) {
  auto full = std::make_unique<CodeTable>();
  RunSearch(*full, 20, 5);
  auto table = std::make_unique<CodeTable>();
  for (int k : {1, 2, 5, 20, 60}) {
    StoppingPoll stopper(k);
    bool stopped = false;
    try {
      RunPlainSearch(*table, 20, 5, &stopper.poll);
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Process stopped!");
      stopped = true;
    }
    // Where the shortest sleep lasts a timer tick (15 ms on Windows), the search may end before
    // the later stops; it then holds the whole code.
    if (!stopped) {
      EXPECT_GE(k, 20) << "the search ran past the stop at poll " << k;
      EXPECT_EQ(table->count, full->count) << k;
    }
    // Checked before the comparison, which would otherwise read past the words of the full code.
    ASSERT_LE(table->count, full->count);
    EXPECT_TRUE(std::equal(table->words, table->words + table->count, full->words)) << k;
  }
}

// In {0, 7, 1, 6} with d = 3, word 2 is too close to both 0 and 7, and the earlier of the two is
// reported. In {3, 5, 48, 49, 3} with d = 2, the pair 48 and 49 comes before the repeated 3,
// because 49 stands earlier than the second 3.
TEST(StartWords, TheFirstPairTooCloseByTheLaterWordThenTheEarlier) {
  using Pair = std::optional<std::pair<std::uint32_t, std::uint32_t>>;
  struct {
    std::vector<std::uint32_t> start;
    std::uint32_t d;
    Pair pair;
  } cases[] = {
      {{}, 5, std::nullopt},
      {{9}, 32, std::nullopt},
      {{0, 7, 1, 6}, 3, std::make_pair(0u, 2u)},
      {{3, 5, 48, 49, 3}, 2, std::make_pair(2u, 3u)},
      {{0x12345678u, 0x12345678u}, 1, std::make_pair(0u, 1u)},
      {{0, 0xFFFFFFFFu}, 32, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(StartWordsTooClose(c.start, c.d), c.pair) << c.d;
  // More words than a vector step, all of even weight, and last one of odd weight beside
  // several of them: 35 lies at 1 from 3 (word 1), 39, 33 and 34 (word 17).
  std::vector<std::uint32_t> many;
  // The low bit is the parity of i, so these words have even weight and lie at least 2 apart. Word
  // 17 is 34, and flipping its low bit gives 35 at position 40.
  for (std::uint32_t i = 0; i < 40; ++i) many.push_back(i << 1 | (std::popcount(i) & 1u));
  many.push_back(many[17] ^ 1u);
  EXPECT_EQ(StartWordsTooClose(many, 2), std::make_pair(1u, 40u));
}

// The first word with a closer one before it, then the first such one: every pair in turn.
std::optional<std::pair<std::uint32_t, std::uint32_t>> FirstClosePair(
    const std::vector<std::uint32_t>& words, std::uint32_t d) {
  for (std::uint32_t j = 1; j < words.size(); ++j) {
    for (std::uint32_t i = 0; i < j; ++i) {
      if (static_cast<std::uint32_t>(std::popcount(words[i] ^ words[j])) < d)
        return std::make_pair(i, j);
    }
  }
  return std::nullopt;
}

// 16384 words of the shortened Hamming code of 20 bits (2^15 words at distance 3), in a random
// order.
std::vector<std::uint32_t> ShuffledHamming20(std::mt19937& random) {
  std::vector<std::uint32_t> code;
  for (std::uint32_t w = 0; w < (1u << 20); ++w) {
    std::uint32_t syndrome = 0;
    for (std::uint32_t i = 0; i < 20; ++i) {
      if ((w >> i) & 1u) syndrome ^= i + 1;
    }
    if (syndrome == 0) code.push_back(w);
  }
  std::shuffle(code.begin(), code.end(), random);
  code.resize(16384);
  return code;
}

// Many words checked by the words whose half lies near theirs (small distances) or by the words
// before each (large ones), on one thread and several: the same pair as the loop over every
// pair.
TEST(StartWords, ManyWordsGiveThePairOfEveryPairInTurnOnAnyThreads) {
  std::mt19937 random(11);
  const std::vector<std::uint32_t> hamming = ShuffledHamming20(random);
  std::vector<std::uint32_t> late = hamming;  // a word next to an early one near the end
  late[15000] = late[5] ^ 0x400u;
  std::vector<std::uint32_t> repeated = hamming;  // distance 0 alone, with d = 1
  repeated[10000] = repeated[9999];
  std::vector<std::uint32_t> wide;
  for (int i = 0; i < 20000; ++i) wide.push_back(static_cast<std::uint32_t>(random()));
  const struct {
    const char* name;
    const std::vector<std::uint32_t>& words;
    std::uint32_t n, d;
  } cases[] = {
      {"code", hamming, 20, 3},       // none too close
      {"code_d4", hamming, 20, 4},    // the first pair at distance 3
      {"late", late, 20, 3},          // the one pair deep in the words
      {"repeated", repeated, 20, 1},  // only equal words
      {"random", wide, 32, 6},        // halves of 16 bits
      {"random_apart", wide, 32, 2},
      {"code_d12", hamming, 20, 12},  // the words before each: halves within 5 cost more
      {"random_d16", wide, 32, 16},
  };
  for (const auto& c : cases) {
    const auto expected = FirstClosePair(c.words, c.d);
    for (unsigned threads : {1u, 4u}) {
      SearchOptions options;
      options.threads = threads;
      EXPECT_EQ(StartWordsTooClose(c.words, c.n, c.d, nullptr, options), expected)
          << c.name << " " << threads;
    }
  }
}

TEST(StartWords, APollShowsTheShareAndAStopEndsTheCheck) {
  std::mt19937 random(12);
  const std::vector<std::uint32_t> hamming = ShuffledHamming20(random);
  std::atomic<std::uint8_t> pending{1};
  std::vector<std::string> shown;
  ProgressPoll poll;
  poll.pending = &pending;
  poll.showProgress = [&shown](const std::string& text) { shown.push_back(text); };
  for (unsigned threads : {1u, 4u}) {
    SearchOptions options;
    options.threads = threads;
    for (std::uint32_t d : {3u, 12u}) {  // by the halves and by the words before each
      pending.store(1);
      shown.clear();
      EXPECT_EQ(StartWordsTooClose(hamming, 20, d, &poll, options).has_value(), d > 3);
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(std::regex_match(shown[0], std::regex("Time: 0 s\\.  Checked start words: [0-9]+%")))
          << shown[0];
    }
  }
  poll.pumpMessages = [] { throw Exception("Process stopped!"); };
  for (unsigned threads : {1u, 4u}) {
    SearchOptions options;
    options.threads = threads;
    pending.store(1);
    EXPECT_THROW(StartWordsTooClose(hamming, 20, 3, &poll, options), Exception) << threads;
  }
}

// Ticks are milliseconds and the seconds are rounded down: 1999 ms shows 1 s. Across the wrap, the
// unsigned difference 0x00000F00 - 0xFFFFFF00 is 0x1000 = 4096 ms, so 4 s.
TEST(ProgressPoll, ShowsWholeSecondsWeightAndCountThenClearsTheFlag) {
  struct {
    std::uint32_t start, now;
    const char* text;
  } cases[] = {
      {1000, 2999, "Time: 1 s.  Current CD: 9.  Found numbers: 12"},
      {0xFFFFFF00u, 0x00000F00u, "Time: 4 s.  Current CD: 9.  Found numbers: 12"},  // tick wrap
      {5, 5, "Time: 0 s.  Current CD: 9.  Found numbers: 12"},
  };
  for (const auto& c : cases) {
    std::atomic<std::uint8_t> pending{1};
    std::vector<std::string> steps;
    ProgressPoll poll;
    poll.pending = &pending;
    poll.searchStartTime = c.start;
    poll.pumpMessages = [&] { steps.push_back("pump"); };
    poll.tickCount = [&] { return c.now; };
    poll.showProgress = [&](const std::string& text) {
      steps.push_back(text);
      EXPECT_EQ(pending.load(), 1) << "the flag is cleared last";
    };
    ASSERT_TRUE(ProgressDue(&poll));
    RunProgressPoll(poll, 9, 12);
    // Messages are pumped before the text is shown, so a stop raised there leaves no new progress
    // text.
    EXPECT_EQ(steps, (std::vector<std::string>{"pump", c.text}));
    EXPECT_EQ(pending.load(), 0);
    EXPECT_FALSE(ProgressDue(&poll));
  }
}

TEST(ProgressPoll, ShowsTheWeightOfThePassNotTheDistance) {
  std::atomic<std::uint8_t> pending{0};
  std::vector<std::string> texts;
  ProgressPoll poll;
  poll.pending = &pending;
  poll.showProgress = [&](const std::string& text) { texts.push_back(text); };
  auto table = std::make_unique<CodeTable>();
  table->width = 12;
  ResetCodeTable(*table);
  for (std::uint32_t w = 5; w <= 9; ++w) {
    pending.store(w == 9 ? 1 : 0);
    SearchWeightClass(*table, w, 5, &poll);
  }
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Current CD: 9."), std::string::npos) << texts[0];
}

}  // namespace
}  // namespace cdist
