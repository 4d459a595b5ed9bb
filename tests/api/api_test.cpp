// @brief The C++ face over the shared library: its codes are the engine's, its progress and
// stop work, its files and transforms are the command line's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "codedistance/codedistance.hpp"
#include "codeops/analysis.h"
#include "codeops/codefile.h"
#include "codeops/decoding.h"
#include "codeops/exports.h"
#include "codeops/listing.h"
#include "codeops/quality.h"
#include "codeops/transforms.h"
#include "search/codetable.h"
#include "search/exception.h"
#include "search/greedy.h"
#include "search/lexicode.h"

namespace {

using codedistance::Code;
using codedistance::End;
using codedistance::Search;
using codedistance::SearchOptions;

// Copies the words into a vector, so that EXPECT_EQ compares length, values and order at once and
// prints both sides when they differ.
std::vector<std::uint32_t> Words(const Code& code) {
  return {code.words().begin(), code.words().end()};
}

// The engine's own search, for comparison.
std::vector<std::uint32_t> EngineWords(std::uint32_t n, std::uint32_t d,
                                       std::vector<std::uint32_t> start = {},
                                       std::uint32_t capacity = cdist::MaxCodeWords) {
  // A fresh table for each call keeps the words of one comparison out of the next.
  auto table = std::make_unique<cdist::CodeTable>();
  // Has to precede the search: this limit is what ends the reference run at the same word as the
  // library's maxWords.
  cdist::SetCodeTableCapacity(*table, capacity);
  // A full table makes the search throw, yet the words accepted up to then stay in it, and they
  // are the expected result of a limited search. The exception is therefore swallowed; a failure
  // of another kind would show as differing words in the caller's comparison.
  try {
    cdist::RunPlainSearch(*table, n, d, nullptr, start);
  } catch (const cdist::Exception&) {
  }
  return {table->words, table->words + table->count};
}

// The expected words are written out rather than taken from the engine, so a change of order that
// hit engine and library alike would still be noticed. They go by weight: 0, then fourteen words
// of weight 4, then 255. Within a weight the order is not numeric, as 195 comes before 85.
TEST(Api, EightBitsAtDistanceFourAreTheSixteenWords) {
  const Code code = codedistance::greedy(8, 4);
  EXPECT_EQ(code.bits(), 8u);
  EXPECT_EQ(Words(code), (std::vector<std::uint32_t>{0, 15, 51, 195, 85, 165, 153, 105, 150, 102,
                                                     90, 170, 60, 204, 240, 255}));
}

// One search with its expected ending. maxWords is also the capacity of the engine's table, so
// both sides stop at the same count.
struct SearchCase {
  const char* name;
  std::uint32_t bits, distance;
  std::vector<std::uint32_t> start;
  std::uint32_t maxWords;
  End end;
};

TEST(Api, SearchesGiveTheEnginesWordsAndSayHowTheyEnded) {
  // The start words 7, 56 and 448 use separate groups of three bits and so lie 6 apart, enough for
  // distance 3. At distance 1 different words never exclude each other: all 2^20 words of 20 bits
  // qualify, and only the limit ends that search. One bit gives just 0 and 1, and the search
  // completes.
  const SearchCase cases[] = {
      {"plain", 13, 4, {}, codedistance::DefaultMaxWords, End::Complete},
      {"start words", 12, 3, {7, 56, 448}, codedistance::DefaultMaxWords, End::Complete},
      {"word limit reached", 16, 3, {}, 100, End::Full},
      {"distance 1 fills the limit", 20, 1, {}, codedistance::DefaultMaxWords, End::Full},
      {"one bit", 1, 1, {}, codedistance::DefaultMaxWords, End::Complete},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchOptions options;
    options.start = c.start;
    options.maxWords = c.maxWords;
    codedistance::SearchResult result = Search(c.bits, c.distance, options).run();
    EXPECT_EQ(result.end, c.end);
    // Checked for the Full rows too: a search that hits its limit must still return the words it
    // found, in the engine's order.
    EXPECT_EQ(Words(result.code), EngineWords(c.bits, c.distance, c.start, c.maxWords));
  }
}

TEST(Api, WeightsAndExcludedWordsAreTheEnginesFilterInEveryOrder) {
  cdist::CandidateFilter filter;
  filter.minWeight = 2;
  filter.maxWeight = 5;
  // All three have weight 2, inside the range 2 to 5, so it is the exclusion and not the weight
  // limit that removes them. 3 is also the smallest word in that range, so leaving it out changes
  // the numeric order from its very first candidate.
  filter.excluded = {3, 96, 129};
  auto table = std::make_unique<cdist::CodeTable>();
  cdist::RunPlainSearch(*table, 10, 3, nullptr, {}, filter);
  // Copied out before the next search, which reuses the same table.
  const std::vector<std::uint32_t> weight(table->words, table->words + table->count);
  cdist::RunPlainLexSearch(*table, 10, 3, nullptr, {}, filter);
  const std::vector<std::uint32_t> lex(table->words, table->words + table->count);
  SearchOptions options;
  options.weights = {{2, 5}};
  options.excluded = {129, 3, 96, 3};  // any order, repeats allowed
  EXPECT_EQ(Words(codedistance::greedy(10, 3, options)), weight);
  // Only the order changes between the runs; the weights and excluded words set above stay in
  // force.
  options.order = codedistance::Order::Lex;
  EXPECT_EQ(Words(codedistance::greedy(10, 3, options)), lex);
  options.order = codedistance::Order::Best;
  EXPECT_EQ(Words(codedistance::greedy(10, 3, options)),
            lex.size() > weight.size() ? lex : weight);
}

TEST(Api, TheNumericOrderIsTheLexicographicCodeAndBestKeepsTheLarger) {
  // 7 bits at distance 2 is a tie: both orders end with the 64 words of even weight. The sequences
  // still differ, as 15 comes before 17 numerically but after it by weight, so this pair shows
  // which one Best returns.
  for (const auto [n, d] : {std::pair{9u, 3u}, std::pair{12u, 4u}, std::pair{7u, 2u}}) {
    SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(d));
    auto lexTable = std::make_unique<cdist::CodeTable>();
    cdist::RunPlainLexSearch(*lexTable, n, d);
    const std::vector<std::uint32_t> lex(lexTable->words, lexTable->words + lexTable->count);
    SearchOptions options;
    options.order = codedistance::Order::Lex;
    EXPECT_EQ(Words(codedistance::greedy(n, d, options)), lex);
    const std::vector<std::uint32_t> weight = EngineWords(n, d);
    // The lexicographic code has to be strictly larger to win; at equal size Best gives the words
    // in weight order.
    options.order = codedistance::Order::Best;
    EXPECT_EQ(Words(codedistance::greedy(n, d, options)),
              lex.size() > weight.size() ? lex : weight);
  }
}

TEST(Api, ProgressReportsFromTheSearchAndWhatItThrowsComesOut) {
  SearchOptions options;
  // With 32 bits, distance 3 and the highest word limit the search is long enough for three
  // reports at 10 ms.
  options.maxWords = codedistance::MaxWords;
  options.interval = std::chrono::milliseconds(10);
  std::vector<codedistance::Progress> seen;
  const std::thread::id caller = std::this_thread::get_id();
  options.progress = [&](const codedistance::Progress& p) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    seen.push_back(p);
    // Thrown inside the callback, this must leave run() with its type and text intact, which the
    // catch below checks.
    if (seen.size() == 3) throw std::runtime_error("enough");
  };
  Search search(32, 3, options);
  try {
    search.run();
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "enough");
  }
  // Exactly three: after the throw the callback is not called again.
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_GT(seen[i].seconds, 0.0);
    // Once 0 is in the code, words of weight 1 and 2 are too close to it for distance 3, so the
    // reports start at weight 3.
    EXPECT_GE(seen[i].weight, 3u);
    EXPECT_LE(seen[i].weight, 32u);
    if (i > 0) {
      // Equal counts are allowed, since an interval may pass without a new word.
      EXPECT_GE(seen[i].count, seen[i - 1].count);
    }
  }
}

TEST(Api, AProgressCallbackThatSearchesAgainIsRefusedNotHeldForever) {
  SearchOptions options;
  options.maxWords = codedistance::MaxWords;
  options.interval = std::chrono::milliseconds(10);
  // The inner greedy runs on the thread that is already inside run(). It has to throw at once, and
  // its Error then leaves the outer run like any other exception from a callback.
  options.progress = [](const codedistance::Progress&) { codedistance::greedy(8, 4); };
  try {
    Search(32, 3, options).run();
    FAIL() << "no throw";
  } catch (const codedistance::Error& e) {
    EXPECT_EQ(e.status(), CD_ERROR_ARGUMENT);
    EXPECT_STREQ(e.what(),
                 "the engine is busy on this thread: a progress callback cannot start a search, "
                 "an analysis or decoding");
  }
  // Succeeds only if the failed run gave the engine back while the exception passed through.
  EXPECT_EQ(codedistance::greedy(8, 4).size(), 16u);  // and the engine is free again
}

TEST(Api, StopFromAnotherThreadEndsTheSearchWithItsWords) {
  SearchOptions options;
  options.maxWords = codedistance::MaxWords;
  Search search(32, 3, options);
  // The pause lets run() get under way before the stop arrives. The thread holds a reference to
  // search, so it has to be joined before search goes out of scope.
  std::thread stopper([&search] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    search.stop();
  });
  const codedistance::SearchResult result = search.run();
  stopper.join();
  EXPECT_EQ(result.end, End::Stopped);
  EXPECT_GT(result.code.size(), 0u);
  const std::vector<std::uint32_t> words = Words(result.code);
  // Where the stop falls depends on timing, so only the first 100 words, or fewer if fewer were
  // found, are compared. Passing prefix as the capacity ends the slow reference search after
  // exactly that many words.
  const std::uint32_t prefix = std::min<std::uint32_t>(100, words.size());
  EXPECT_EQ(std::vector<std::uint32_t>(words.begin(), words.begin() + prefix),
            EngineWords(32, 3, {}, prefix));
  // The next run is not stopped by the old request.
  EXPECT_EQ(Search(8, 4).run().end, End::Complete);
}

TEST(Api, FilesRoundTripInEveryFormAndTheBytesAreTheCommandLines) {
  // The clock value in the folder's name keeps runs from meeting each other's files.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cd-api-test-" + std::to_string(stamp));
  std::filesystem::create_directories(folder);
  const Code code = codedistance::greedy(10, 3);
  auto table = std::make_unique<cdist::CodeTable>();
  cdist::RunSearch(*table, 10, 3);
  EXPECT_EQ(code.format(codedistance::Form::Text),
            cdist::TextListingBytes(cdist::ListingLines(*table)));
  EXPECT_EQ(code.format(codedistance::Form::Binary), cdist::BinaryCodeBytes(*table));
  // Both forms go to the same path, which has no extension, so Detect has to tell them apart by
  // content, and the second write has to replace the first file whole.
  for (codedistance::Form form : {codedistance::Form::Text, codedistance::Form::Binary}) {
    const std::string path = (folder / "code").string();
    code.write(path, form);
    const Code back = Code::read(path, codedistance::Form::Detect, 10);
    EXPECT_EQ(back.bits(), 10u);
    EXPECT_EQ(Words(back), Words(code));
  }
  // A # line is skipped, $1F is hexadecimal 31 and 0b11 is binary 3. No width is given here; 5
  // bits is what the largest word, 31, needs. The words keep the order of the lines.
  const Code numbers = Code::parse("# mine\n5\n$1F\n0b11\n", "mine");
  EXPECT_EQ(numbers.bits(), 5u);
  EXPECT_EQ(Words(numbers), (std::vector<std::uint32_t>{5, 31, 3}));
  std::filesystem::remove_all(folder);
}

TEST(Api, ExportsAreTheEnginesAndCarryTheDistanceAndName) {
  Code code = codedistance::greedy(9, 3);
  EXPECT_EQ(code.distance(), 3u);
  auto table = std::make_unique<cdist::CodeTable>();
  cdist::RunSearch(*table, 9, 3);
  EXPECT_EQ(code.format(codedistance::Form::Numbers), cdist::NumbersBytes(*table));
  EXPECT_EQ(code.format(codedistance::Form::Csv), cdist::CsvBytes(*table));
  // The table holds no distance for the export, so the engine is told 3, while the library has to
  // remember it from greedy.
  EXPECT_EQ(code.format(codedistance::Form::Json), cdist::JsonBytes(*table, 3));
  code.setName("nine");
  const Code copy = code;  // the copy keeps the distance and the name
  EXPECT_EQ(copy.format(codedistance::Form::C), cdist::CHeaderBytes(*table, 3, "nine"));
  // A code made from words has no distance until it is given one.
  Code made(9, copy.words());
  // The words are the same as before, so the missing distance is the only difference the JSON may
  // show.
  EXPECT_EQ(made.format(codedistance::Form::Json), cdist::JsonBytes(*table, std::nullopt));
  made.setDistance(3);
  EXPECT_EQ(made.format(codedistance::Form::Json), cdist::JsonBytes(*table, 3));
  // Reads the library's own CSV back, so what the export writes besides the words must not be
  // taken for words.
  EXPECT_EQ(Words(Code::parse(code.format(codedistance::Form::Csv), "csv")), Words(code));
}

TEST(Api, DecodingIsTheEngines) {
  const Code code = codedistance::greedy(10, 5);
  auto table = std::make_unique<cdist::CodeTable>();
  cdist::RunSearch(*table, 10, 5);
  std::vector<std::uint32_t> received;
  // Every seventh 10-bit word, 0 to 1022, makes 147 received words, both code words and words with
  // errors among them.
  for (std::uint32_t w = 0; w < 1024; w += 7) received.push_back(w);
  const std::vector<codedistance::Nearest> ours = code.decode(received, 2);
  const std::vector<cdist::NearestWord> engine =
      cdist::DecodeWords(*table, received, nullptr, cdist::SearchOptions{});
  // ASSERT and not EXPECT, because the loop indexes both vectors by the length of the first.
  ASSERT_EQ(ours.size(), engine.size());
  for (std::size_t k = 0; k < ours.size(); ++k) {
    EXPECT_EQ(ours[k].index, engine[k].index);
    EXPECT_EQ(ours[k].distance, engine[k].distance);
    EXPECT_EQ(ours[k].count, engine[k].count);
  }
}

TEST(Api, TransformsAreTheEnginesAndTheSeedGoesOn) {
  Code code = codedistance::greedy(9, 3);
  auto table = std::make_unique<cdist::CodeTable>();
  cdist::RunSearch(*table, 9, 3);
  // The engine calls below repeat this chain step by step. The order counts: a swap before the XOR
  // would move other bits. 0x1A5 is 421 and fits in 9 bits, and 0 and 8 are the lowest and highest
  // positions.
  code.xorWith(0x1A5).swap(0, 8).randomSwaps(7).sort();
  cdist::XorAll(*table, 0x1A5);
  cdist::SwapBits(*table, 0, 8);
  // randomSwaps without a seed has to match an engine run that starts from 0.
  std::uint32_t engineSeed = 0;
  cdist::RandomSwaps(*table, 7, engineSeed);
  cdist::SortWords(*table);
  EXPECT_EQ(Words(code), std::vector<std::uint32_t>(table->words, table->words + table->count));

  // Three and four exchanges from a carried seed are seven from the start.
  Code once = codedistance::greedy(9, 3);
  // Copied before any exchange, so both codes start from the same words.
  Code twice = once;
  once.randomSwaps(7);
  std::uint32_t seed = 0;
  // The first call leaves its final seed in the variable and the second goes on from there. If the
  // seed were not handed back, the last four exchanges would start again from 0 and the words
  // would differ.
  twice.randomSwaps(3, seed).randomSwaps(4, seed);
  EXPECT_EQ(Words(twice), Words(once));
}

TEST(Api, AnalysisIsTheCommandLinesReport) {
  const Code code = codedistance::greedy(8, 4);
  const codedistance::Analysis analysis = code.analyse();
  EXPECT_EQ(analysis.words, 16u);
  EXPECT_TRUE(analysis.has_minimum_distance);
  EXPECT_EQ(analysis.minimum_distance, 4u);
  EXPECT_TRUE(analysis.linear);
  // weights is indexed by weight: the 14 words of weight 4, with 0 and 255, make up the 16.
  EXPECT_EQ(analysis.weights[4], 14u);
  auto table = std::make_unique<cdist::CodeTable>();
  cdist::RunSearch(*table, 8, 4);
  // Compares the whole text of the report, so a change of wording on one side alone fails here.
  EXPECT_EQ(code.report(1),
            cdist::ReportWithQuality(*table,
                                     cdist::AnalyseCode(*table, nullptr, cdist::SearchOptions{})));
}

// A job over each long call: its progress comes on the calling thread with a share that grows
// to at most 1, what it throws comes out, and a stop from it ends the call with CD_STOPPED; the
// job's next call is whole.
TEST(Api, AJobReportsAndStopsAnalysesReportsAndDecoding) {
  // 32768 words make about 537 million pairs, work enough for several ticks of 10 ms.
  std::vector<std::uint32_t> words(1u << 15);
  std::uint32_t x = 1;
  // The arithmetic wraps modulo 2^32 by design. With an odd increment and a multiplier that leaves
  // 1 when divided by 4, the sequence repeats only after 2^32 steps, so the words are all
  // different and the same in every run.
  for (std::uint32_t& w : words) w = x = x * 1664525u + 1013904223u;
  const Code code(32, words);
  // Decoding compares faster than the pairs: more of it, so that it outlasts a few ticks.
  std::vector<std::uint32_t> received;
  for (int copy = 0; copy < 8; ++copy) received.insert(received.end(), words.begin(), words.end());
  // The lambdas hold code and received by reference and take the job as an argument, so one loop
  // can put each call through the same checks.
  const std::vector<std::pair<const char*, std::function<void(codedistance::Job&)>>> calls = {
      {"analyse", [&](codedistance::Job& job) { code.analyse(1, job); }},
      {"report", [&](codedistance::Job& job) { code.report(1, job); }},
      {"decode", [&](codedistance::Job& job) { code.decode(received, 1, job); }},
  };
  const Code small = codedistance::greedy(8, 4);
  const std::thread::id caller = std::this_thread::get_id();
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    std::vector<double> done;
    codedistance::Job throwing(
        [&](const codedistance::JobProgress& p) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          EXPECT_GT(p.seconds, 0.0);
          done.push_back(p.done);
          if (done.size() == 3) throw std::runtime_error("enough");
        },
        std::chrono::milliseconds(10));
    EXPECT_THROW(call(throwing), std::runtime_error);
    ASSERT_EQ(done.size(), 3u);
    // is_sorted accepts equal neighbours: the share may stand still between two reports but must
    // not go back.
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_GE(done.front(), 0.0);
    EXPECT_LE(done.back(), 1.0);

    // The callback needs the job it belongs to, which does not exist yet while its constructor
    // takes the callback. The pointer is filled in right after construction, before call(job) can
    // bring the first report.
    codedistance::Job* stopping = nullptr;
    codedistance::Job job([&](const codedistance::JobProgress&) { stopping->stop(); },
                          std::chrono::milliseconds(10));
    stopping = &job;
    try {
      call(job);
      ADD_FAILURE() << "not stopped";
    } catch (const codedistance::Error& e) {
      // A stopped job throws, unlike a stopped Search, whose run() returns its words with
      // End::Stopped.
      EXPECT_EQ(e.status(), CD_STOPPED);
      EXPECT_STREQ(e.what(), "Process stopped!");
    }
    // Uses the job that was just stopped: the old request must not end this call, and its result
    // has to be complete.
    EXPECT_EQ(small.analyse(0, job).minimum_distance, 4u);
  }
}

TEST(Api, FailuresThrowTheStatusAndTheMessage) {
  try {
    // The constructor itself refuses, without run(). Two words of 8 bits differ in at most 8
    // places, so the upper limit in the message is the number of bits.
    Search(8, 9);
    FAIL() << "no throw";
  } catch (const codedistance::Error& e) {
    EXPECT_EQ(e.status(), CD_ERROR_ARGUMENT);
    EXPECT_STREQ(e.what(), "distance must lie from 1 to 8, not 9");
  }
  try {
    Code::read("/nonexistent/code.txt");
    FAIL() << "no throw";
  } catch (const codedistance::Error& e) {
    // Only the status is compared here, not the text of the message.
    EXPECT_EQ(e.status(), CD_ERROR_FILE);
  }
}

}  // namespace
