// @brief Stopping codedistance-cli by a signal, and its progress line on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "clirunner.h"
#include "codeops/codefile.h"
#include "codeops/listing.h"
#include "codeops/transforms.h"
#include "search/exception.h"
#include "search/greedy.h"

namespace cdist {
namespace {

using test::CliLaunch;
using test::CliRun;
using test::Describe;
using test::RunCli;
using test::TempFolder;

// The first `count` words of the engine's search. The search is stopped as soon as it holds that
// many, so this costs about as much as the run under test did.
void EnginePrefix(CodeTable& table, std::uint32_t n, std::uint32_t d, std::uint32_t count) {
  std::atomic<std::uint8_t> pending{1};
  std::atomic<bool> done{false};
  std::thread rearm([&] {
    while (!done.load()) {
      pending.store(1, std::memory_order_relaxed);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  ProgressPoll poll;
  poll.pending = &pending;
  poll.pumpMessages = [&] {
    if (table.count >= count) throw Exception("enough");
  };
  try {
    RunSearch(table, n, d, &poll);
  } catch (const Exception&) {
  }
  done.store(true);
  rearm.join();
  ASSERT_GE(table.count, count);
  table.count = count;
}

std::vector<std::uint32_t> WordsOfBinary(const std::string& bytes) {
  std::vector<std::uint32_t> words;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::uint32_t w = 0;
    for (int b = 3; b >= 0; --b) w = (w << 8) | static_cast<unsigned char>(bytes[i + b]);
    words.push_back(w);
  }
  return words;
}

// The decimal field of every line.
std::vector<std::uint32_t> WordsOfText(const std::string& text) {
  std::vector<std::uint32_t> words;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    words.push_back(static_cast<std::uint32_t>(std::stoul(text.substr(start, end - start))));
    start = end + 2;
  }
  return words;
}

struct StopCase {
  const char* name;
  int signal;
  int repeatEveryMs;
  std::vector<std::string> args;  // besides the search and the output file
  bool binary;
  std::function<void(CodeTable&)> steps;
};

class StopBySignal : public ::testing::TestWithParam<StopCase> {};

// A search for N = 32, D = 9 on one thread runs for seconds; the signal ends it and the words
// found so far are transformed and written whole, as the engine would give them.
TEST_P(StopBySignal, WritesTheWordsFoundSoFar) {
  constexpr std::uint32_t n = 32, d = 9;
  const StopCase& c = GetParam();
  if (c.signal != SIGINT && test::CliOnWindows())
    GTEST_SKIP() << "Windows has no SIGTERM or SIGHUP: only Ctrl-C reaches a console program";
  TempFolder folder;
  const std::string file = folder.File("code");
  CliLaunch launch;
  launch.args = {"--bits", "32", "--distance", "9", "--threads", "1", "-o", file};
  launch.args.insert(launch.args.end(), c.args.begin(), c.args.end());
  launch.signal = c.signal;
  launch.signalAfterMs = 300;
  launch.repeatEveryMs = c.repeatEveryMs;
  launch.timeoutMs = 15000;
  const CliRun run = RunCli(launch);

  ASSERT_EQ(run.exitCode, 130) << Describe(run);
  EXPECT_EQ(run.err, "codedistance-cli: Process stopped!\n");
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(folder.Entries(), std::vector<std::string>{"code"}) << "a temporary file was left";

  const std::string bytes = test::ReadFile(file);
  const std::vector<std::uint32_t> words = c.binary ? WordsOfBinary(bytes) : WordsOfText(bytes);
  ASSERT_GE(words.size(), 2u);
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j)
      ASSERT_GE(CodeDistance(words[i], words[j]), d) << "words " << i << " and " << j;

  static CodeTable table;
  EnginePrefix(table, n, d, static_cast<std::uint32_t>(words.size()));
  RandomSeed = 0;
  if (c.steps) c.steps(table);
  EXPECT_EQ(bytes, c.binary ? BinaryCodeBytes(table) : TextListingBytes(ListingLines(table)));
}

const StopCase stopCases[] = {
    {"sigint", SIGINT, 0, {"--format", "bin"}, true, nullptr},
    {"sighup", SIGHUP, 0, {}, false, nullptr},
    {"sigterm_transformed",
     SIGTERM,
     0,
     {"--xor", "$3FF", "--swap", "0,31"},
     false,
     [](CodeTable& t) {
       XorAll(t, 0x3FF);
       SwapBits(t, 0, 31);
     }},
    // Signals that go on coming while the code is transformed and written change nothing.
    {"signals_keep_coming",
     SIGINT,
     1,
     {"--random-swaps", "10000", "--sort"},
     false,
     [](CodeTable& t) {
       RandomSwaps(t, 10000);
       SortWords(t);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cli, StopBySignal, ::testing::ValuesIn(stopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stop while the program waits for its input ends it at once, and nothing is written: the
// test holds the FIFO's writing end open, so the bytes never come and the end never does; or
// nothing opens it for writing at all.
TEST(StopBySignal, WhileAFileIsReadWritesNothing) {
  const std::vector<std::vector<std::string>> runs = {{"--input", "-", "--analyse"},
                                                      {"-n", "8", "-d", "3", "--start-from", "-"},
                                                      {"--input", "IN"}};
  for (const auto& args : runs) {
    const bool named = args.back() == "IN";       // the FIFO by name, which no writer ever opens
    if (named && test::CliOnWindows()) continue;  // Windows has no FIFOs
    TempFolder folder;
    const std::string fifo = folder.File("in");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = named ? -1 : ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(named || writer >= 0);
    CliLaunch launch;
    launch.args = args;
    if (named) launch.args.back() = fifo;
    launch.args.insert(launch.args.end(), {"-o", folder.File("code")});
    if (!named) launch.stdinPath = fifo;
    // Windows has no SIGTERM: Ctrl-C is its stop.
    launch.signal = test::CliOnWindows() ? SIGINT : SIGTERM;
    launch.signalAfterMs = 300;
    launch.timeoutMs = 10000;
    const CliRun run = RunCli(launch);
    if (writer >= 0) ::close(writer);
    EXPECT_EQ(run.exitCode, 130) << Describe(run) << " " << args[0];
    EXPECT_EQ(run.err, "codedistance-cli: Process stopped!\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in"});
  }
}

struct TransformStopCase {
  const char* name;
  int signal;
  bool toFile;
};

class StopDuringTheTransforms : public ::testing::TestWithParam<TransformStopCase> {};

// The 16384 words of N = 14, D = 1 are found at once; 300 steps of 10000 random swaps over
// them take many seconds. A stop among them writes nothing at all.
TEST_P(StopDuringTheTransforms, WritesNothing) {
  const TransformStopCase& c = GetParam();
  if (c.signal != SIGINT && test::CliOnWindows())
    GTEST_SKIP() << "Windows has no SIGTERM: only Ctrl-C reaches a console program";
  TempFolder folder;
  const std::string file = folder.File("code");
  test::WriteFile(file, "old content");
  CliLaunch launch;
  launch.args = {"-n", "14", "-d", "1", "-q"};
  for (int i = 0; i < 300; ++i) launch.args.insert(launch.args.end(), {"--random-swaps", "10000"});
  if (c.toFile) launch.args.insert(launch.args.end(), {"-o", file});
  launch.signal = c.signal;
  launch.signalAfterMs = 500;
  launch.timeoutMs = 10000;
  const CliRun run = RunCli(launch);
  EXPECT_EQ(run.exitCode, 130) << Describe(run);
  EXPECT_EQ(run.err, "codedistance-cli: Process stopped!\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(test::ReadFile(file), "old content");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"code"});
}

const TransformStopCase transformStopCases[] = {
    {"sigterm_file", SIGTERM, true},
    {"sigint_stdout", SIGINT, false},
};

INSTANTIATE_TEST_SUITE_P(Cli, StopDuringTheTransforms, ::testing::ValuesIn(transformStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Text against a pattern in which '#' stands for one or more decimal digits and '~' for any
// number of blanks.
bool MatchesWithNumbers(const std::string& text, const std::string& pattern) {
  std::size_t t = 0;
  for (char p : pattern) {
    if (p == '~') {
      while (t < text.size() && text[t] == ' ') ++t;
    } else if (p == '#') {
      const std::size_t start = t;
      while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
      if (t == start) return false;
    } else if (t >= text.size() || text[t++] != p) {
      return false;
    }
  }
  return t == text.size();
}

// Without the escape sequences and the blanks: wine draws a Windows console on a terminal
// with sequences of its own (cursor moves for blanks among them).
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      i += 2;
      while (i < text.size() && !(text[i] >= '@' && text[i] <= '~')) ++i;
    } else if (text[i] != ' ' && text[i] != '\r' && text[i] != '\n') {
      squeezed += text[i];
    }
  }
  return squeezed;
}

struct TerminalCase {
  const char* name;
  std::vector<std::string> args;
  int signalAfterMs;  // 0: none
  int exitCode;
  const char* stderrPattern;  // as the terminal shows it ("\n" arrives as "\r\n"); '#': digits
};

class ProgressOnTerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(ProgressOnTerminal, Shows) {
  const TerminalCase& c = GetParam();
  TempFolder folder;
  CliLaunch launch;
  launch.args = c.args;
  launch.args.insert(launch.args.end(), {"-o", folder.File("code")});
  launch.stderrOnTerminal = true;
  launch.signal = c.signalAfterMs != 0 ? SIGINT : 0;
  launch.signalAfterMs = c.signalAfterMs;
  launch.timeoutMs = 15000;
  const CliRun run = RunCli(launch);
  EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
  if (test::CliOnWindows()) {
    EXPECT_TRUE(MatchesWithNumbers(Squeezed(run.err), Squeezed(c.stderrPattern))) << run.err;
  } else {
    EXPECT_TRUE(MatchesWithNumbers(run.err, c.stderrPattern)) << run.err;
  }
}

// One thread and past the window's limit (13.6 s where 32/8 is over in 1.5 s), so that the
// search surely outlasts the signal on a fast machine too.
const TerminalCase terminalCases[] = {
    {"refreshed_in_place_each_second",
     {"--bits", "32", "--distance", "7", "--threads", "1", "--max-words", "1048576"},
     2300,
     130,
     "\rTime: 1 s.  Current CD: #.  Found numbers: #"
     "\rTime: 2 s.  Current CD: #.  Found numbers: #"
     // Replaced by the count written, not left standing with the count of the last beat.
     "\rTime: 2 s.  Found numbers: #~\r\ncodedistance-cli: Process stopped!\r\n"},
    {"quiet",
     {"--bits", "32", "--distance", "7", "--threads", "1", "--max-words", "1048576", "--quiet"},
     1300,
     130,
     "codedistance-cli: Process stopped!\r\n"},
    {"done_within_a_second", {"--bits", "8", "--distance", "4"}, 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Cli, ProgressOnTerminal, ::testing::ValuesIn(terminalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The last line shows the words that were written, whether the search was stopped or ended by
// itself at its most words.
TEST(ProgressOnTerminal, EndsWithTheCountWritten) {
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stopped" : "full");
    TempFolder folder;
    CliLaunch launch;
    // Past a second either way: stopped in a search of minutes, or full at 30000 words (16000
    // under qemu, where 30000 take minutes).
    const char* full = test::CliEmulated() ? "16000" : "30000";
    launch.args = {"--bits", "32", "--distance", "7", "--threads", "1", "--max-words",
                   stop ? "1048576" : full, "--format", "bin", "-o", folder.File("code")};
    launch.stderrOnTerminal = true;
    launch.signal = stop ? SIGINT : 0;
    launch.signalAfterMs = stop ? 2300 : 0;
    launch.timeoutMs = 120000;  // 30000 words take seconds, more under an emulator
    const CliRun run = RunCli(launch);
    ASSERT_EQ(run.exitCode, stop ? 130 : 3) << Describe(run);
    // The last line, then the message of the end.
    std::smatch last;
    const bool windows = test::CliOnWindows();
    const std::string err = windows ? Squeezed(run.err) : run.err;
    ASSERT_TRUE(std::regex_search(
        err, last,
        std::regex(windows ? "Time:[0-9]+s\\.Foundnumbers:([0-9]+)codedistance-cli:[^:]*$"
                           : "\rTime: [0-9]+ s\\.  Found numbers: ([0-9]+) *\r\n[^\r]*\r\n$")))
        << run.err;
    EXPECT_EQ(std::stoul(last[1].str()) * 4, test::ReadFile(folder.File("code")).size());
  }
}

// All pairs of a million words take minutes on one thread: the stop ends the analysis with its
// progress line, prints no report, and leaves the code written whole.
TEST(StopBySignal, AnAnalysisPrintsNoReport) {
  TempFolder folder;
  // Few enough words that their pairs cost less than the transform of all 2^32 words.
  const std::string input = folder.File("many.bin");
  std::string bytes;
  std::uint32_t x = 12345;
  for (int i = 0; i < 400000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes += {static_cast<char>(x), static_cast<char>(x >> 8), static_cast<char>(x >> 16),
              static_cast<char>(x >> 24)};
  }
  test::WriteFile(input, bytes);
  CliLaunch launch;
  launch.args = {"--input",
                 input,
                 "--bits",
                 "32",
                 "--analyse",
                 "--threads",
                 "1",
                 "--format",
                 "bin",
                 "-o",
                 folder.File("copy.bin")};
  launch.stderrOnTerminal = true;
  launch.signal = SIGINT;
  // Reading the words takes most of a second in a sanitized build: time for a beat. On a
  // loaded machine the stop may still come before the first progress line.
  launch.signalAfterMs = 2500;
  launch.timeoutMs = 20000;
  const CliRun run = RunCli(launch);
  EXPECT_EQ(run.exitCode, 130) << Describe(run);
  EXPECT_EQ(run.out, "");
  if (test::CliOnWindows()) {
    EXPECT_TRUE(std::regex_match(
        Squeezed(run.err),
        std::regex("(Time:[0-9]+s\\.Comparedpairs:[0-9]+%)*codedistance-cli:Processstopped!")))
        << run.err;
  } else {
    // A line that was shown is cleared before the message.
    EXPECT_TRUE(std::regex_match(run.err, std::regex("((\rTime: [0-9]+ s\\.  Compared pairs: [0-9]+%)+"
                                                     "\r +\r)?codedistance-cli: Process stopped!\r\n")))
        << run.err;
  }
  EXPECT_EQ(test::ReadFile(folder.File("copy.bin")), bytes);
}

}  // namespace
}  // namespace cdist
