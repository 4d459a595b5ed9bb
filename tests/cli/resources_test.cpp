// @brief codedistance-cli when the system refuses it threads or memory: the search goes on with
// the threads it gets, and a failure ends in a message and exit code 1, not in an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clirunner.h"
#include "codeops/codefile.h"
#include "search/exception.h"
#include "search/greedy.h"

namespace cdist {
namespace {

using test::CliLaunch;
using test::CliRun;
using test::Describe;
using test::RunCli;
using test::TempFolder;

std::string EngineBinary(std::uint32_t n, std::uint32_t d) {
  static CodeTable table;
  RunSearch(table, n, d);
  return BinaryCodeBytes(table);
}

struct ThreadCase {
  const char* name;
  const char* limits;  // shell commands before the program
  std::vector<std::string> args;
  bool stderrOnTerminal;
  const char* err;  // all of standard error; "\n" arrives as "\r\n" from a terminal
};

class RefusedThreads : public ::testing::TestWithParam<ThreadCase> {};

// Each thread asks for a stack as large as the stack limit. With stacks larger than all the
// address space the process may have, no thread starts; with smaller ones, some do. One malloc
// arena keeps the threads from taking the address space for arenas of their own.
constexpr const char* NoThread = "ulimit -s 4000000 && ulimit -v 2000000";
constexpr const char* SomeThreads =
    "export MALLOC_ARENA_MAX=1 && ulimit -s 100000 && ulimit -v 1000000";

TEST_P(RefusedThreads, TheSearchGoesOnWithTheThreadsItHas) {
#ifdef CD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit here allows";
#endif
  const ThreadCase& c = GetParam();
  TempFolder folder;
  CliLaunch launch;
  launch.shellLimits = c.limits;
  launch.args = {"-n", "20", "-d", "5", "--format", "bin", "-o", folder.File("code")};
  launch.args.insert(launch.args.end(), c.args.begin(), c.args.end());
  launch.stderrOnTerminal = c.stderrOnTerminal;
  const CliRun run = RunCli(launch);
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(test::ReadFile(folder.File("code")), EngineBinary(20, 5));
}

const ThreadCase threadCases[] = {
    {"none_of_four",
     NoThread,
     {"--threads", "4"},
     false,
     "codedistance-cli: no search thread could be started; searching on one\n"},
    {"some_of_sixty_four", SomeThreads, {"--threads", "64"}, false, ""},
    // The progress line needs a thread of its own, whatever --threads says.
    {"no_progress_thread",
     NoThread,
     {"--threads", "1"},
     true,
     "codedistance-cli: no progress line: Resource temporarily unavailable\r\n"},
    {"no_progress_thread_quiet", NoThread, {"--threads", "1", "--quiet"}, true, ""},
};

INSTANTIATE_TEST_SUITE_P(Cli, RefusedThreads, ::testing::ValuesIn(threadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The listing is made while it is written: 2^22 words of 22 bits, a 193 MB listing, within an
// address space that holds the words and the program but not a copy of the listing.
TEST(Listing, OfMillionsOfWordsIsWrittenWithinLittleMoreThanTheCode) {
#ifdef CD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit here allows";
#endif
  CliLaunch launch;
  launch.shellLimits = "ulimit -v 250000";
  launch.args = {"-n", "22", "-d", "1", "--max-words", "4194304", "--threads", "1",
                 "-o", "/dev/null"};
  const CliRun run = RunCli(launch);
  EXPECT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_EQ(run.err, "");
}

// 40000 words of 24 bits: the transform's 64 MiB are cheaper than their 800 million pairs, but
// an address space of 60 MB has no room for them; the pairs then give the same report.
TEST(Analysis, WithoutRoomForTheTransformComparesThePairsAndSaysSo) {
#ifdef CD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit here allows";
#endif
  TempFolder folder;
  std::string words;
  std::uint32_t x = 1;
  for (int i = 0; i < 40000; ++i) {
    x = x * 1103515245u + 12345u;
    const std::uint32_t word = x >> 8;
    words += {static_cast<char>(word), static_cast<char>(word >> 8),
              static_cast<char>(word >> 16), 0};
  }
  test::WriteFile(folder.File("code.bin"), words);
  CliLaunch launch;
  launch.args = {"--input", folder.File("code.bin"), "--bits", "24", "--analyse", "--threads", "1"};
  const CliRun roomy = RunCli(launch);
  ASSERT_EQ(roomy.exitCode, 0) << Describe(roomy);
  EXPECT_EQ(roomy.err, "");
  launch.shellLimits = "ulimit -v 60000";
  const CliRun tight = RunCli(launch);
  ASSERT_EQ(tight.exitCode, 0) << Describe(tight);
  EXPECT_EQ(tight.out, roomy.out);
  EXPECT_EQ(tight.err,
            "codedistance-cli: the distances are counted pair by pair: the faster count needs 64 "
            "MiB, more than the memory available\n");
}

struct MemoryCase {
  const char* name;
  std::vector<std::string> args;
  const char* failFrom;  // bytes from which an allocation fails
};

class OutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

// Wherever the allocation fails (the search, the listing), the run ends with the
// message and exit code 1, and neither standard output nor the old file gets anything.
TEST_P(OutOfMemory, SaysSoAndWritesNothing) {
  const MemoryCase& c = GetParam();
  for (bool toFile : {false, true}) {
    TempFolder folder;
    const std::string file = folder.File("code");
    test::WriteFile(file, "old content");
    CliLaunch launch;
    launch.program = CD_FAILING_NEW_CLI;
    launch.shellLimits = std::string("export CD_TEST_FAIL_NEW_FROM=") + c.failFrom;
    launch.args = c.args;
    if (toFile) launch.args.insert(launch.args.end(), {"-o", file});
    const CliRun run = RunCli(launch);
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    const std::string message = "codedistance-cli: out of memory\n";
    EXPECT_TRUE(run.err.size() >= message.size() &&
                run.err.compare(run.err.size() - message.size(), message.size(), message) == 0)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test::ReadFile(file), "old content");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"code"});
  }
}

const MemoryCase memoryCases[] = {
    {"listing", {"-n", "14", "-d", "1"}, "262144"},
    {"search", {"-n", "24", "-d", "6", "--threads", "1", "--format", "bin"}, "4096"},
    {"parallel_search", {"-n", "24", "-d", "6", "--threads", "4", "--format", "bin"}, "4096"},
};

INSTANTIATE_TEST_SUITE_P(Cli, OutOfMemory, ::testing::ValuesIn(memoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdist
