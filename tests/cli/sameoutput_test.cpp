// @brief A cross build's program (CODEDISTANCE_CLI, run under its emulator) against the native one
// (CODEDISTANCE_CLI_REFERENCE): the same bytes on standard output and standard error, the same
// exit code. scripts/cross-test.sh runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "clirunner.h"

namespace cdist {
namespace {

using test::CliLaunch;
using test::CliRun;
using test::Describe;
using test::RunCli;

// One command line that both programs must answer alike. No expected output is kept here: a case
// passes when the two agree, whether they print a code or refuse the arguments.
struct SameCase {
  // Becomes the last part of the test's name, so it holds only letters, digits and underscores,
  // and no two cases share one.
  const char* name;
  std::vector<std::string> args;
};

class SameOutput : public ::testing::TestWithParam<SameCase> {};

// A single launch record serves both runs. Only its program changes in between, so the arguments
// and the time limit cannot drift apart.
TEST_P(SameOutput, AsTheNativeProgram) {
  const char* reference = std::getenv("CODEDISTANCE_CLI_REFERENCE");
  // An empty variable counts as unset, and the skip returns before anything is launched.
  if (reference == nullptr || *reference == '\0')
    GTEST_SKIP() << "CODEDISTANCE_CLI_REFERENCE names no native program";
  CliLaunch launch;
  launch.args = GetParam().args;
  launch.timeoutMs = 120000;  // an emulator is several times slower
  const CliRun cross = RunCli(launch);
  launch.program = reference;
  const CliRun native = RunCli(launch);
  // A run ended by the time limit has no complete output to compare, so ASSERT leaves the test
  // before the comparisons below.
  ASSERT_FALSE(native.timedOut || cross.timedOut) << Describe(cross);
  EXPECT_EQ(cross.exitCode, native.exitCode) << Describe(cross);
  EXPECT_EQ(cross.err, native.err);
  EXPECT_EQ(cross.out.size(), native.out.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a failure, and these
  // may be large binary codes. The sizes above give the first hint instead.
  EXPECT_TRUE(cross.out == native.out) << "standard output differs";
}

// Some rows carry arguments out of range: $100 is 256 and needs nine bits where the width is 8,
// and distance 9 exceeds width 8. There the error text and the exit code are the telling part.
const SameCase sameCases[] = {
    {"small_text", {"--bits", "8", "--distance", "4"}},
    {"small_binary", {"-n", "8", "-d", "4", "--format", "bin"}},
    {"one_bit", {"-n", "1", "-d", "1"}},
    {"large_binary", {"--bits", "30", "--distance", "12", "--format", "bin"}},
    {"large_text_one_thread", {"-n", "24", "-d", "6", "--threads", "1"}},
    {"xor", {"-n", "16", "-d", "5", "--xor", "$BEEF"}},
    {"swap", {"-n", "16", "-d", "5", "--swap", "0,15", "--format", "bin"}},
    {"random_swaps", {"-n", "20", "-d", "6", "--random-swaps", "10000", "--random-swaps", "7"}},
    {"sort", {"-n", "20", "-d", "6", "--sort", "--format", "bin"}},
    {"every_step", {"-n", "12", "-d", "3", "--xor", "0xFFF", "--swap", "11,2", "--random-swaps",
                    "50", "--sort"}},
    {"capacity", {"-n", "32", "-d", "1", "--format", "bin"}},
    {"capacity_text", {"-n", "20", "-d", "1"}},
    {"order_best_analysed", {"-n", "22", "-d", "7", "--order", "best", "--analyse"}},
    {"order_lex_full", {"-n", "20", "-d", "3", "--order", "lex", "--format", "bin"}},
    {"words_fewest_bits", {"--words", "100", "--distance", "5", "--order", "lex"}},
    {"help", {"--help"}},
    {"version", {"--version"}},
    {"no_arguments", {}},
    {"bits_out_of_range", {"--bits", "33", "-d", "1"}},
    {"distance_above_width", {"-n", "8", "-d", "9"}},
    {"bad_xor", {"-n", "8", "-d", "4", "--xor", "$100"}},
    {"bad_swap", {"-n", "8", "-d", "4", "--swap", "1;2"}},
    {"unknown_option", {"-n", "8", "-d", "4", "--frobnicate"}},
    {"given_twice", {"-n", "8", "-n", "9", "-d", "4"}},
    {"output_dash", {"-n", "8", "-d", "4", "-o", "-", "--format", "bin"}},
    {"non_ascii_argument", {"-n", "8", "-d", "4", "--format", "\xC3\xA9t\xC3\xA9"}},
};

INSTANTIATE_TEST_SUITE_P(Cli, SameOutput, ::testing::ValuesIn(sameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdist
