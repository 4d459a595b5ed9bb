// @brief The report on codes whose answers are known from their definition, and the pair count
// of every kernel and thread count against a plain one; a stop ends the analysis.
#include "codeops/analysis.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "search/exception.h"
#include "search/kernels.h"

namespace cdist {
namespace {

// Every XOR of a set of generator rows.
std::vector<std::uint32_t> LinearCode(const std::vector<std::uint32_t>& rows) {
  // Bit r of m chooses row r, so word m is the XOR of the chosen rows. With the Hamming rows, m =
  // 3 takes 0xE1 and 0xD2 and gives 0x33. The zero word stands at position 0, and position 1 holds
  // the first row alone, which is why the expected closest pairs below begin with 0 and that row.
  // The shifts need fewer than 32 rows.
  std::vector<std::uint32_t> code;
  for (std::uint32_t m = 0; m < (1u << rows.size()); ++m) {
    std::uint32_t word = 0;
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
      if ((m >> r) & 1u) word ^= rows[r];
    }
    code.push_back(word);
  }
  return code;
}

// The extended Golay code: the cyclic [23,12,7] code of x^11 + x^10 + x^6 + x^5 + x^4 + x^2 + 1,
// and a parity bit at position 23.
std::vector<std::uint32_t> GolayRows() {
  std::vector<std::uint32_t> rows;
  for (std::uint32_t i = 0; i < 12; ++i) {
    // 0xC75 has bit i set where the polynomial has x^i. Its top bit is 11, so the largest shift of
    // 11 reaches bit 22 and leaves position 23 free for parity. The weight is 7, which is odd, so
    // the parity bit is set and row 0 becomes 3189 + 8388608 = 8391797, the second word of the
    // expected closest pair.
    const std::uint32_t row = 0xC75u << i;
    rows.push_back(row | static_cast<std::uint32_t>(std::popcount(row) % 2) << 23);
  }
  return rows;
}

// Setting the capacity also empties the table, so it must come before the appends. A capacity of 0
// is refused with an exception, hence the minimum of 1 for the empty code. Words go in unsorted
// and with their repeats, because the report depends on position and on duplicates.
void Fill(CodeTable& table, std::uint32_t width, const std::vector<std::uint32_t>& words) {
  SetCodeTableCapacity(table, std::max<std::uint32_t>(1, static_cast<std::uint32_t>(words.size())));
  table.width = width;
  for (std::uint32_t w : words) AppendCodeWord(table, w);
}

// Kernel::Auto leaves the choice of kernel to the library; the plain-loop test below names the
// kernel instead.
SearchOptions Threads(unsigned threads, Kernel kernel = Kernel::Auto) {
  SearchOptions options;
  options.threads = threads;
  options.kernel = kernel;
  return options;
}

// One code and the exact text of its report. The name becomes part of the test's name, so it may
// hold letters, digits and underscores but no spaces.
struct KnownCode {
  const char* name;
  std::uint32_t width;
  std::vector<std::uint32_t> words;
  std::string report;
};

class KnownReport : public ::testing::TestWithParam<KnownCode> {};

constexpr DistanceCount EveryCount[] = {DistanceCount::Auto, DistanceCount::Pairs,
                                        DistanceCount::Transform};

TEST_P(KnownReport, EveryKeyWhicheverWayTheDistancesAreCounted) {
  const KnownCode& c = GetParam();
  auto table = std::make_unique<CodeTable>();
  Fill(*table, c.width, c.words);
  for (DistanceCount count : EveryCount) {
    EXPECT_EQ(AnalysisReport(AnalyseCode(*table, nullptr, Threads(1), count)), c.report)
        << static_cast<int>(count);
  }
}

// The distributions can be checked by hand. In a linear code of M words, the pairs at distance w
// number M/2 times the words of weight w: 4096 / 2 * 759 = 1554432 for the Golay code. The pair
// counts add up to M(M-1)/2, such as 112 + 8 = 120 for 16 words. A minimum distance d detects d -
// 1 errors and corrects (d - 1) / 2 rounded down, so 8 gives 7 and 3. Without two differing words
// these fields show a dash.
INSTANTIATE_TEST_SUITE_P(
    Codes, KnownReport,
    ::testing::Values(
        // Rows: bit i is column i of the generator matrix [I | A].
        KnownCode{"hamming_8_4_4", 8, LinearCode({0xE1, 0xD2, 0xB4, 0x78}),
                  "bits: 8\nwords: 16\nduplicates: 0\nminimum distance: 4\nclosest pair: 0 225\n"
                  "detects: 3\ncorrects: 1\nlinear: yes\nweight distribution: 0:1 4:14 8:1\n"
                  "distance distribution: 4:112 8:8\n"},
        KnownCode{"golay_24_12_8", 24, LinearCode(GolayRows()),
                  "bits: 24\nwords: 4096\nduplicates: 0\nminimum distance: 8\n"
                  "closest pair: 0 8391797\ndetects: 7\ncorrects: 3\nlinear: yes\n"
                  "weight distribution: 0:1 8:759 12:2576 16:759 24:1\n"
                  "distance distribution: 8:1554432 12:5275648 16:1554432 24:2048\n"},
        KnownCode{"repetition_5",
                  5,
                  {0, 31},
                  "bits: 5\nwords: 2\nduplicates: 0\nminimum distance: 5\nclosest pair: 0 31\n"
                  "detects: 4\ncorrects: 2\nlinear: yes\nweight distribution: 0:1 5:1\n"
                  "distance distribution: 5:1\n"},
        // Two pairs at distance 1 start at position 0: the one with the nearer second word.
        // The repeated 6 counts under 0 and is not the minimum.
        KnownCode{"duplicate_and_ties",
                  3,
                  {6, 0, 7, 4, 6},
                  "bits: 3\nwords: 5\nduplicates: 1\nminimum distance: 1\nclosest pair: 6 7\n"
                  "detects: 0\ncorrects: 0\nlinear: no\nweight distribution: 0:1 1:1 2:2 3:1\n"
                  "distance distribution: 0:1 1:5 2:3 3:1\n"},
        KnownCode{"only_repeats",
                  4,
                  {9, 9, 9},
                  "bits: 4\nwords: 3\nduplicates: 2\nminimum distance: -\nclosest pair: -\n"
                  "detects: -\ncorrects: -\nlinear: no\nweight distribution: 2:3\n"
                  "distance distribution: 0:3\n"},
        // XOR-closed but without 0 is not linear; 0 alone is.
        KnownCode{"closed_without_zero",
                  3,
                  {3, 5, 6},
                  "bits: 3\nwords: 3\nduplicates: 0\nminimum distance: 2\nclosest pair: 3 5\n"
                  "detects: 1\ncorrects: 0\nlinear: no\nweight distribution: 2:3\n"
                  "distance distribution: 2:3\n"},
        KnownCode{"single_word",
                  6,
                  {0},
                  "bits: 6\nwords: 1\nduplicates: 0\nminimum distance: -\nclosest pair: -\n"
                  "detects: -\ncorrects: -\nlinear: yes\nweight distribution: 0:1\n"
                  "distance distribution:\n"},
        KnownCode{"empty",
                  1,
                  {},
                  "bits: 1\nwords: 0\nduplicates: 0\nminimum distance: -\nclosest pair: -\n"
                  "detects: -\ncorrects: -\nlinear: no\nweight distribution:\n"
                  "distance distribution:\n"}),
    [](const ::testing::TestParamInfo<KnownCode>& info) { return info.param.name; });

// Clusters of near words, so that the closest pair lies deep in the triangle.
std::vector<std::uint32_t> RandomCode(std::uint32_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> words;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Each seventh word after the first copies an earlier one with two neighbouring bits flipped,
    // which puts it at distance 2 from its source. The test on i > 0 also keeps the remainder from
    // dividing by zero. The shift ends at 29, so the flipped pair stays inside 32 bits.
    words.push_back(i % 7 == 0 && i > 0 ? words[random() % i] ^ (3u << (random() % 30)) : random());
  }
  return words;
}

TEST(Analysis, EveryKernelAndThreadCountCountsThePairsOfAPlainLoop) {
  for (std::uint32_t count : {3000u, 5001u}) {
    const std::vector<std::uint32_t> words = RandomCode(count, count);
    CodeAnalysis expected;
    // 33 is one more than two 32-bit words can differ by, so the first pair of unequal words
    // replaces it.
    expected.minimumDistance = 33;
    for (std::uint32_t i = 0; i < count; ++i) {
      for (std::uint32_t j = i + 1; j < count; ++j) {
        const auto d = static_cast<std::uint32_t>(std::popcount(words[i] ^ words[j]));
        ++expected.distances[d];
        // Equal words are counted at distance 0 but cannot become the minimum. The strict
        // comparison keeps the first pair found in order of i, then j, and the kernels must settle
        // ties the same way however the work is shared out.
        if (d > 0 && d < *expected.minimumDistance) {
          expected.minimumDistance = d;
          expected.closestPair = {words[i], words[j]};
        }
      }
    }
    auto table = std::make_unique<CodeTable>();
    Fill(*table, 32, words);
    for (Kernel kernel : AvailableKernels()) {
      for (unsigned threads : {1u, 4u}) {
        const CodeAnalysis a = AnalyseCode(*table, nullptr, Threads(threads, kernel));
        EXPECT_EQ(a.distances, expected.distances) << KernelName(kernel) << " " << threads;
        EXPECT_EQ(a.minimumDistance, expected.minimumDistance);
        EXPECT_EQ(a.closestPair, expected.closestPair);
      }
    }
  }
}

// Random words of a width with some repeated and some a bit or two from an earlier one, so that
// the closest pair lies anywhere and distance 0 is counted.
std::vector<std::uint32_t> NearWords(std::uint32_t width, std::uint32_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::uint32_t mask = width == 32 ? ~0u : (1u << width) - 1;
  std::vector<std::uint32_t> words;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t word = random() & mask;
    if (i > 0 && i % 97 == 0) word = words[random() % i];
    if (i > 0 && i % 89 == 0) word = (words[random() % i] ^ (3u << (random() % width))) & mask;
    words.push_back(word);
  }
  return words;
}

// The three ways on codes where all apply: widths where the transform is one block, one block
// and a part of a group of levels, and several groups; a closest pair found by the bitmap of
// the code as well as by the rows of pairs.
TEST(Analysis, TheTransformAndThePairsGiveTheSameReport) {
  const struct {
    std::uint32_t width, count;
  } cases[] = {{5, 40}, {11, 700}, {16, 3000}, {21, 6000}, {23, 3000}};
  for (const auto& c : cases) {
    auto table = std::make_unique<CodeTable>();
    Fill(*table, c.width, NearWords(c.width, c.count, c.width));
    const std::string pairs =
        AnalysisReport(AnalyseCode(*table, nullptr, Threads(1), DistanceCount::Pairs));
    for (unsigned threads : {1u, 4u}) {
      EXPECT_EQ(AnalysisReport(AnalyseCode(*table, nullptr, Threads(threads),
                                           DistanceCount::Transform)),
                pairs)
          << c.width << " " << threads;
    }
  }
  // Only the last two words lie at distance 1: every row before them is searched in vain.
  std::vector<std::uint32_t> spread;
  for (std::uint32_t w = 0; w < (1u << 12); ++w) {
    if (std::popcount(w) % 2 == 0) spread.push_back(w << 4);
  }
  spread.push_back(1);
  auto table = std::make_unique<CodeTable>();
  Fill(*table, 16, spread);
  const CodeAnalysis a = AnalyseCode(*table, nullptr, Threads(1), DistanceCount::Transform);
  EXPECT_EQ(a.minimumDistance, 1u);
  EXPECT_EQ(a.closestPair, std::make_pair(0u, 1u));
  EXPECT_EQ(AnalysisReport(a),
            AnalysisReport(AnalyseCode(*table, nullptr, Threads(1), DistanceCount::Pairs)));
}

TEST(Analysis, ThePlanTakesTheTransformWhereItIsCheaperAndItsCountersFit) {
  const struct {
    std::uint32_t width, count;
    unsigned threads;
    std::uint64_t available;
    DistanceCount count_;
    bool wantsMemory;
  } cases[] = {
      {20, 100000, 1, 1ull << 34, DistanceCount::Transform, false},
      {20, 1000, 1, 1ull << 34, DistanceCount::Pairs, false},  // the pairs are cheaper
      {20, 100000, 1, 1ull << 20, DistanceCount::Pairs, true},
      {20, 100000, 1, 0, DistanceCount::Transform, false},  // memory unknown: small counters
      {28, 300000, 1, 0, DistanceCount::Pairs, true},
      {28, 300000, 1, 1ull << 34, DistanceCount::Transform, false},
      {28, 200000, 1, 1ull << 34, DistanceCount::Transform, false},
      {28, 200000, 16, 1ull << 34, DistanceCount::Pairs, false},  // the pairs gain more
  };
  for (const auto& c : cases) {
    auto table = std::make_unique<CodeTable>();
    Fill(*table, c.width, NearWords(c.width, c.count, 1));
    const AnalysisPlan plan = PlanAnalysis(*table, c.threads, c.available);
    EXPECT_EQ(plan.count, c.count_) << c.width << " " << c.count << " " << c.available;
    EXPECT_EQ(plan.transformWantsMemory, c.wantsMemory) << c.width << " " << c.count;
    EXPECT_EQ(plan.transformBytes, 4ull << c.width);
  }
  // A word wider than the width has no counter.
  auto table = std::make_unique<CodeTable>();
  std::vector<std::uint32_t> words = NearWords(16, 50000, 2);
  words.push_back(1u << 16);
  Fill(*table, 16, words);
  EXPECT_EQ(PlanAnalysis(*table, 1, 1ull << 34).count, DistanceCount::Pairs);
}

TEST(Analysis, AStopInThePollEndsItAndAPollShowsTheShare) {
  auto pairTable = std::make_unique<CodeTable>();
  Fill(*pairTable, 32, RandomCode(20000, 5));
  auto transformTable = std::make_unique<CodeTable>();
  Fill(*transformTable, 20, NearWords(20, 20000, 5));
  const struct {
    const CodeTable& table;
    DistanceCount count;
  } ways[] = {{*pairTable, DistanceCount::Pairs}, {*transformTable, DistanceCount::Transform}};
  std::atomic<std::uint8_t> pending{1};
  std::vector<std::string> shown;
  ProgressPoll poll;
  poll.pending = &pending;
  poll.showProgress = [&shown](const std::string& text) { shown.push_back(text); };
  for (const auto& way : ways) {
    for (unsigned threads : {1u, 4u}) {
      pending.store(1);
      shown.clear();
      AnalyseCode(way.table, &poll, Threads(threads), way.count);
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(std::regex_match(shown[0], std::regex("Time: 0 s\\.  Compared pairs: [0-9]+%")))
          << shown[0];
    }
  }
  poll.pumpMessages = [] { throw Exception("Process stopped!"); };
  for (const auto& way : ways) {
    for (unsigned threads : {1u, 4u}) {
      pending.store(1);
      EXPECT_THROW(AnalyseCode(way.table, &poll, Threads(threads), way.count), Exception)
          << threads;
    }
  }
}

}  // namespace
}  // namespace cdist
