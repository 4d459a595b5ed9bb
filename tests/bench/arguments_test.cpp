// @brief codedistance-bench refuses a bad number with a message and exit code 2, before it
// times anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clirunner.h"

namespace cdist {
namespace {

// Runs the benchmark program through test::RunCli and judges it by its exit code and its two
// output streams. Each RefusalCase becomes a test of its own, which wants the exact message on
// stderr and nothing on stdout. A separate test lets two small searches run and looks for their
// rows in the printed table.
struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class BenchRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BenchRefusal, ExitsWithTwo) {
  const RefusalCase& c = GetParam();
  test::CliLaunch launch;
  launch.args = c.args;
  // If bad arguments were accepted, the benchmark could start timing; it is then killed after ten
  // seconds and exitCode stays -1, so the test fails.
  launch.timeoutMs = 10000;
  const test::CliRun run = test::RunCli(launch);
  EXPECT_EQ(run.exitCode, 2) << test::Describe(run);
  EXPECT_EQ(run.err, std::string("codedistance-bench: ") + c.message + "\n");
  EXPECT_EQ(run.out, "");
}

// Two wordings are covered: text that is no plain decimal number is quoted back ("3x", "-1"),
// while a number outside the range is shown as a number. 99999999999 does not fit in 32 bits and
// must still be printed whole.
const RefusalCase refusalCases[] = {
    {"threads_word", {"--threads", "x"}, "--threads needs a decimal number from 1 to 256, not 'x'"},
    {"threads_negative",
     {"--threads", "-1"},
     "--threads needs a decimal number from 1 to 256, not '-1'"},
    {"threads_zero", {"--no-plain", "--threads", "0"}, "--threads must lie from 1 to 256, not 0"},
    {"threads_too_many", {"--threads", "257"}, "--threads must lie from 1 to 256, not 257"},
    {"repeat_huge",
     {"--repeat", "99999999999"},
     "--repeat must lie from 1 to 1000, not 99999999999"},
    {"repeat_zero", {"--repeat", "0"}, "--repeat must lie from 1 to 1000, not 0"},
    {"repeat_suffix",
     {"--repeat", "3x"},
     "--repeat needs a decimal number from 1 to 1000, not '3x'"},
    {"case_distance_past_width", {"--case", "8", "9"}, "--case must lie from 1 to 8, not 9"},
    {"case_width_too_wide", {"--case", "33", "9"}, "--case must lie from 1 to 32, not 33"},
    {"order_unknown", {"--domain", "--order", "best"}, "--order must be weight or lex, not 'best'"},
    {"order_lex_without_cases", {"--order", "lex"}, "--order lex needs --case or --domain"},
    {"case_words_too_many",
     {"--case", "32", "4", "67108865"},
     "--case must lie from 1 to 67108864, not 67108865"},
    {"case_no_words", {"--case", "32", "4", "0"}, "--case must lie from 1 to 67108864, not 0"},
    {"domain_backwards",
     {"--domain", "--from", "30", "--to", "20"},
     "--from 30 lies past --to 20"},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Bench, BenchRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A case's word limit ends the search there, on one thread and on several alike.
TEST(BenchCase, TheWordLimitEndsTheSearch) {
  test::CliLaunch launch;
  // The first case stops at its limit of 1000 words, so its row says full. The second gives no
  // limit and ends by itself with 16 words, so its row says done.
  launch.args = {"--no-plain", "--threads", "3", "--case", "16", "2", "1000", "--case", "8", "4"};
  launch.timeoutMs = 60000;
  const test::CliRun run = test::RunCli(launch);
  EXPECT_EQ(run.exitCode, 0) << test::Describe(run);
  EXPECT_NE(run.out.find("| 16 | 2 | 1000 | 1000 | full |"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("| 8 | 4 | 16384 | 16 | done |"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Every run gave the same words."), std::string::npos) << run.out;
}

}  // namespace
}  // namespace cdist
