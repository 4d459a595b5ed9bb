// @brief codedistance-cli's orders of the candidates and its --words questions, as a script
// sees them: the words written, what standard error says, the exit code, and a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "clirunner.h"
#include "codeops/codefile.h"
#include "search/exception.h"
#include "search/greedy.h"
#include "search/lexicode.h"

namespace cdist {
namespace {

using test::CliLaunch;
using test::CliRun;
using test::Describe;
using test::RunArgs;
using test::TempFolder;

enum class Engine { Weight, Lex };

// The first `words` words the engine's order gives for n and d, from the start words and with
// the filter, as the binary file holds them.
std::string EngineBytes(Engine order, std::uint32_t n, std::uint32_t d, std::uint32_t words,
                        const std::vector<std::uint32_t>& start = {},
                        const CandidateFilter& filter = {}) {
  auto table = std::make_unique<CodeTable>();
  SetCodeTableCapacity(*table, words);
  try {
    if (order == Engine::Lex) {
      RunLexSearch(*table, n, d, nullptr, start, filter);
    } else {
      SearchOptions options;
      options.filter = filter;
      RunSearch(*table, n, d, nullptr, options, start);
    }
  } catch (const Exception&) {
    // Full: the words up to the capacity are the ones wanted.
  }
  return BinaryCodeBytes(*table);
}

struct QuestionCase {
  const char* name;
  std::vector<std::string> args;  // besides --format bin
  int exitCode;
  std::string err;
  // The code expected on standard output: its order, width, distance and size; none for a
  // question without an answer.
  Engine order = Engine::Weight;
  std::uint32_t n = 0, d = 0, words = 0;
};

class Questions : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(Questions, AnswerWithTheCodeAndTheBounds) {
  const QuestionCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--format", "bin", "-q"});
  const CliRun run = RunArgs(args);
  ASSERT_EQ(run.exitCode, c.exitCode) << Describe(run);
  EXPECT_EQ(run.err, c.err);
  if (c.words == 0) {
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_EQ(run.out, EngineBytes(c.order, c.n, c.d, c.words));
  }
}

const std::string P = "codedistance-cli: ";

const QuestionCase questionCases[] = {
    {"fewest_bits",
     {"--words", "100", "--distance", "4"},
     0,
     P + "12 bits; no code of 11 bits at distance 4 has 100 words: at most 72 exist\n",
     Engine::Weight, 12, 4, 100},
    // The weight order needs 16 bits where a code of 15 is known, the lexicographic order 15.
    {"fewest_bits_where_fewer_would_do",
     {"--words", "100", "--distance", "5"},
     0,
     P + "16 bits; a code of 15 bits at distance 5 with 100 words is known: the best known has "
         "256\n",
     Engine::Weight, 16, 5, 100},
    {"fewest_bits_lex",
     {"--words", "100", "--distance", "5", "--order", "lex"},
     0,
     P + "15 bits; a code of 14 bits at distance 5 with 100 words is known: the best known has "
         "128\n",
     Engine::Lex, 15, 5, 100},
    {"fewest_bits_best_says_which",
     {"--words", "100", "--distance", "5", "--order", "best"},
     0,
     P + "15 bits by the lexicographic order; a code of 14 bits at distance 5 with 100 words is "
         "known: the best known has 128\n",
     Engine::Lex, 15, 5, 100},
    {"fewest_bits_is_the_distance",
     {"--words", "2", "--distance", "9"},
     0,
     P + "9 bits; no fewer bits hold a code at distance 9\n",
     Engine::Weight, 9, 9, 2},
    {"largest_distance",
     {"--words", "100", "--bits", "12"},
     0,
     P + "distance 4; no code of 12 bits at distance 5 has 100 words: at most 32 exist\n",
     Engine::Weight, 12, 4, 100},
    {"largest_distance_is_the_width",
     {"--words", "2", "--bits", "7", "--order", "lex"},
     0,
     P + "distance 7; no larger distance fits in 7 bits\n",
     Engine::Lex, 7, 7, 2},
    // A width whose bounds leave room, which neither order reaches.
    {"no_width_reaches",
     {"--words", "3000", "--distance", "12", "--order", "best"},
     3,
     P + "neither order reaches 3000 words at distance 12 at any width up to 32 bits; a code "
         "of 32 bits at distance 12 with 3000 words is not known: the best known has 2048, and "
         "at most 3082 can exist\n"},
    {"no_width_can",
     {"--words", "100000", "--distance", "12"},
     3,
     P + "no code of up to 32 bits at distance 12 has 100000 words: at most 3082 exist of 32 "
         "bits\n"},
    {"no_distance_can",
     {"--words", "100", "--bits", "6"},
     3,
     P + "no code of 6 bits has 100 words: there are 64 words of 6 bits\n"},
    // With the width and the distance, M words is where the search stops, a success.
    {"stop_at_words",
     {"-n", "20", "-d", "5", "--words", "5"},
     0,
     P + "5 words; the best known code of 20 bits at distance 5 has 2560 to 4096 words\n",
     Engine::Weight, 20, 5, 5},
    {"stop_at_words_fewer_exist",
     {"-n", "6", "-d", "5", "--words", "5", "--order", "lex"},
     0,
     P + "2 words; the best known code of 6 bits at distance 5 has 2 words\n",
     Engine::Lex, 6, 5, 5},
};

INSTANTIATE_TEST_SUITE_P(Cli, Questions, ::testing::ValuesIn(questionCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
  const char* name;
  std::vector<std::string> args;  // besides --format bin
  int exitCode;
  std::string err;
  Engine order;
  std::uint32_t n, d, words;  // the code written: words at most
  std::uint32_t minWeight = 0, maxWeight = 32;  // its --weights
};

class Orders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(Orders, WriteTheOrdersCodeAndSayHowGoodItIs) {
  const OrderCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--format", "bin", "-q"});
  const CliRun run = RunArgs(args);
  ASSERT_EQ(run.exitCode, c.exitCode) << Describe(run);
  EXPECT_EQ(run.err, c.err);
  CandidateFilter filter;
  filter.minWeight = c.minWeight;
  filter.maxWeight = c.maxWeight;
  EXPECT_EQ(run.out, EngineBytes(c.order, c.n, c.d, c.words, {}, filter));
}

const OrderCase orderCases[] = {
    {"lex",
     {"-n", "12", "-d", "3", "--order", "lex"},
     0,
     P + "256 words; the best known code of 12 bits at distance 3 has 256 words\n",
     Engine::Lex, 12, 3, 16384},
    // The weight order as without the option; only the summary is new.
    {"weight",
     {"-n", "12", "-d", "3", "--order", "weight"},
     0,
     P + "256 words; the best known code of 12 bits at distance 3 has 256 words\n",
     Engine::Weight, 12, 3, 16384},
    {"best_keeps_the_larger",
     {"-n", "22", "-d", "7", "--order", "best"},
     0,
     P + "kept the lexicographic order's code; the weight order's has 361 words\n" + P +
         "2048 words; the best known code of 22 bits at distance 7 has 2048 words\n",
     Engine::Lex, 22, 7, 16384},
    {"best_keeps_the_weight_order_on_a_tie",
     {"-n", "8", "-d", "4", "--order", "best"},
     0,
     P + "kept the weight order's code; the lexicographic order's has 16 words\n" + P +
         "16 words; the best known code of 8 bits at distance 4 has 16 words\n",
     Engine::Weight, 8, 4, 16384},
    {"lex_full",
     {"-n", "32", "-d", "1", "--order", "lex", "--max-words", "10"},
     3,
     P + "Too many numbers (more than 10)\n" + P +
         "10 words; the best known code of 32 bits at distance 1 has 4294967296 words\n",
     Engine::Lex, 32, 1, 10},
    {"best_full",
     {"-n", "20", "-d", "3", "--order", "best"},
     3,
     P + "kept the weight order's code; the lexicographic order's has 16384 words\n" + P +
         "Too many numbers (more than 16384)\n" + P +
         "16384 words; the best known code of 20 bits at distance 3 has 40960 to 43688 words\n",
     Engine::Weight, 20, 3, 16384},
    {"lex_weights",
     {"-n", "13", "-d", "5", "--order", "lex", "--weights", "4-9"},
     0,
     P + "35 words; the best known code of 13 bits at distance 5 has 64 words\n",
     Engine::Lex, 13, 5, 16384, 4, 9},
    {"best_weights_keeps_the_larger",
     {"-n", "13", "-d", "5", "--order", "best", "--weights", "4-9"},
     0,
     P + "kept the lexicographic order's code; the weight order's has 33 words\n" + P +
         "35 words; the best known code of 13 bits at distance 5 has 64 words\n",
     Engine::Lex, 13, 5, 16384, 4, 9},
    {"best_weights_keeps_the_weight_order_on_a_tie",
     {"-n", "14", "-d", "4", "--order", "best", "--weights", "3-5"},
     0,
     P + "kept the weight order's code; the lexicographic order's has 125 words\n" + P +
         "125 words; the best known code of 14 bits at distance 4 has 512 words\n",
     Engine::Weight, 14, 4, 16384, 3, 5},
};

INSTANTIATE_TEST_SUITE_P(Cli, Orders, ::testing::ValuesIn(orderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Orders, LexStartsFromTheStartWords) {
  TempFolder folder;
  const std::string start = folder.File("start.txt");
  test::WriteFile(start, "1000\n77\n");
  const CliRun run =
      RunArgs({"-n", "12", "-d", "4", "--order", "lex", "--start-from", start, "--format", "bin"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_EQ(run.out, EngineBytes(Engine::Lex, 12, 4, 16384, {1000, 77}));
}

// The first word of the numeric order's code in those weights is excluded, and the all-ones
// word: both orders leave them out, and best compares what they give without them.
TEST(Orders, LexAndBestLeaveOutExcludedWords) {
  TempFolder folder;
  const std::string excluded = folder.File("excluded.txt");
  test::WriteFile(excluded, "15\n0x1FFF\n");
  CandidateFilter filter;
  filter.minWeight = 4;
  filter.maxWeight = 9;
  filter.excluded = {15, 0x1FFF};
  for (const char* order : {"lex", "best"}) {
    const CliRun run = RunArgs({"-n", "13", "-d", "5", "--order", order, "--weights", "4-9",
                                "--exclude", excluded, "--format", "bin", "-q"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.out, EngineBytes(Engine::Lex, 13, 5, 16384, {}, filter)) << order;
    EXPECT_EQ(run.out.substr(0, 4), std::string("\x17\0\0\0", 4)) << order;
  }
}

TEST(Orders, BestOfTheLinearCodeAnalysesToAllOfTheBestKnown) {
  const CliRun run = RunArgs({"-n", "22", "-d", "7", "--order", "best", "--analyse", "-q"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  for (const char* line : {"\nwords: 2048\n", "\nlinear: yes\ndimension: 11\ngenerator: ",
                           "\nbest known: 2048\nshare of best known: 100.0%\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
}

// With start words the code is found a word at a time, for seconds at 32 bits: a signal stops
// it as it stops the weight order, with the words so far written.
TEST(Orders, LexIsStoppedAsASearchIs) {
  TempFolder folder;
  const std::string start = folder.File("start.txt"), file = folder.File("code");
  test::WriteFile(start, "1\n");
  CliLaunch launch;
  launch.args = {"-n", "32", "-d", "5", "--order", "lex", "--start-from", start,
                 "--format", "bin", "-o", file};
  launch.signal = SIGINT;
  launch.signalAfterMs = 300;
  launch.timeoutMs = 20000;
  const CliRun run = test::RunCli(launch);
  ASSERT_EQ(run.exitCode, 130) << Describe(run);
  EXPECT_EQ(run.err, P + "Process stopped!\n");
  const std::string bytes = test::ReadFile(file);
  ASSERT_GE(bytes.size(), 8u);
  const auto words = static_cast<std::uint32_t>(bytes.size() / 4);
  EXPECT_LT(words, 16384u);
  EXPECT_EQ(bytes, EngineBytes(Engine::Lex, 32, 5, words, {1}).substr(0, bytes.size()));
}

}  // namespace
}  // namespace cdist
