// @brief The report's lines on how good a code is, on codes whose sizes are known, and the
// reduced basis of linear codes.
#include "codeops/quality.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "search/lexicode.h"

namespace cdist {
namespace {

std::unique_ptr<CodeTable> Table(std::uint32_t width, const std::vector<std::uint32_t>& words) {
  auto table = std::make_unique<CodeTable>();
  SetCodeTableCapacity(*table, std::max<std::uint32_t>(1, static_cast<std::uint32_t>(words.size())));
  table->width = width;
  for (std::uint32_t w : words) AppendCodeWord(*table, w);
  return table;
}

std::string Report(const CodeTable& table) {
  SearchOptions options;
  options.threads = 1;
  return ReportWithQuality(table, AnalyseCode(table, nullptr, options));
}

// The text after "key: " up to the line's end; "missing" without such a line.
std::string Value(const std::string& report, const std::string& key) {
  const std::size_t at = report.find("\n" + key + ":");
  if (at == std::string::npos) return "missing";
  const std::size_t from = at + key.size() + 2;
  const std::size_t end = report.find('\n', from);
  return report.substr(from, end - from).substr(report[from] == ' ' ? 1 : 0);
}

// The lexicographic code of 24 bits at distance 8 is the extended Golay code (Conway and Sloane
// 1986).
std::vector<std::uint32_t> Golay() {
  auto table = std::make_unique<CodeTable>();
  RunLexSearch(*table, 24, 8);
  return {table->words, table->words + table->count};
}

// The Nordstrom-Robinson code: the Golay words that on an octad's eight positions are 0 or two
// ones, one of them at a chosen position, with those eight positions taken away.
std::vector<std::uint32_t> NordstromRobinson() {
  const std::vector<std::uint32_t> golay = Golay();
  std::uint32_t octad = 0;
  for (std::uint32_t w : golay) {
    if (std::popcount(w) == 8) {
      octad = w;
      break;
    }
  }
  const std::uint32_t chosen = octad & (~octad + 1);
  std::vector<std::uint32_t> code;
  for (std::uint32_t w : golay) {
    const std::uint32_t on = w & octad;
    if (on != 0 && !(std::popcount(on) == 2 && (on & chosen))) continue;
    std::uint32_t packed = 0, bit = 0;
    for (std::uint32_t i = 0; i < 24; ++i) {
      if ((octad >> i) & 1u) continue;
      packed |= ((w >> i) & 1u) << bit++;
    }
    code.push_back(packed);
  }
  return code;
}

TEST(QualityReport, ComparesKnownCodesWithTheBestKnown) {
  struct {
    const char* name;
    std::uint32_t width;
    std::vector<std::uint32_t> words;
    const char* best;
    const char* share;
  } cases[] = {
      {"golay", 24, Golay(), "4096", "100.0%"},
      {"nordstrom-robinson", 16, NordstromRobinson(), "256", "100.0%"},
      // A(5, 2) = 16; 3/16 rounds half up.
      {"three of five bits", 5, {0, 3, 5}, "16", "18.8%"},
      // Bounds that differ (A(20, 5)); the repeated word does not count: 2/2560.
      {"repeated", 20, {0, 31, 31}, "2560-4096", "0.1%"},
      {"one word", 8, {6}, "-", "-"},
      {"only repeats", 8, {6, 6}, "-", "-"},
      {"empty", 8, {}, "-", "-"},
  };
  for (const auto& c : cases) {
    const std::string report = Report(*Table(c.width, c.words));
    EXPECT_EQ(Value(report, "best known"), c.best) << c.name;
    EXPECT_EQ(Value(report, "share of best known"), c.share) << c.name;
    // The two lines close the report.
    EXPECT_EQ(report.substr(report.find("\nbest known:") + 1),
              std::string("best known: ") + c.best + "\nshare of best known: " + c.share + "\n")
        << c.name;
  }
  EXPECT_EQ(NordstromRobinson().size(), 256u);
  EXPECT_EQ(Value(Report(*Table(16, NordstromRobinson())), "minimum distance"), "6");
}

TEST(QualityReport, DescribesALinearCodeAfterItsLinearLine) {
  struct {
    const char* name;
    std::uint32_t width;
    std::vector<std::uint32_t> words;
    const char* lines;  // from "linear:" to "weight distribution:"
  } cases[] = {
      // The [8,4,4] code of rows 0xE1, 0xD2, 0xB4, 0x78, least basis found by hand.
      {"hamming",
       8,
       {0, 225, 210, 51, 180, 85, 102, 135, 120, 153, 170, 75, 204, 45, 30, 255},
       "linear: yes\ndimension: 4\ngenerator: 30 45 75 135\n"},
      {"zero alone", 6, {0}, "linear: yes\ndimension: 0\ngenerator:\n"},
      {"repeated words", 4, {0, 6, 6, 0, 9, 15}, "linear: yes\ndimension: 2\ngenerator: 6 9\n"},
      {"not linear", 4, {0, 6, 9}, "linear: no\n"},
  };
  for (const auto& c : cases) {
    const std::string report = Report(*Table(c.width, c.words));
    const std::size_t from = report.find("linear:");
    const std::size_t to = report.find("weight distribution:");
    EXPECT_EQ(report.substr(from, to - from), c.lines) << c.name;
  }
}

TEST(QualityReport, TheReducedBasisIsTheLexicographicCodesOwnBasis) {
  // The numeric-order code's basis words, found in turn, are its least basis: the words at the
  // powers of two of its positions.
  for (auto [n, d] : {std::pair{7u, 3u}, {24u, 8u}, {23u, 7u}, {16u, 5u}}) {
    auto table = std::make_unique<CodeTable>();
    RunLexSearch(*table, n, d);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 1; i < table->count; i *= 2) expected.push_back(table->words[i]);
    EXPECT_EQ(ReducedBasis(*table), expected) << "N=" << n << " D=" << d;
  }
}

TEST(QualityReport, TheSearchSummaryNamesTheBounds) {
  EXPECT_EQ(BoundsSummary(4700, 32, 9),
            "4700 words; the best known code of 32 bits at distance 9 has 8192 to 80329 words");
  EXPECT_EQ(BoundsSummary(4096, 24, 8),
            "4096 words; the best known code of 24 bits at distance 8 has 4096 words");
  EXPECT_EQ(BoundsSummary(1, 4, 4), "1 word; the best known code of 4 bits at distance 4 has 2 words");
}

}  // namespace
}  // namespace cdist
