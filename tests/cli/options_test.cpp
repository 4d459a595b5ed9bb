// @brief The forms of the command line that are accepted, and what they mean.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "search/fastsearch.h"

namespace cdist::cli {
namespace {

using Kind = TransformStep::Kind;

// Argument lists go into ParseOptions, and the Options that come back are compared field by field.
// Forms that need only a width, a distance, steps and a thread count are rows of one table run
// through a single parameterised test, while code files, help and the thread limit have tests of
// their own. The last test also searches the help text and the manual page for wording built from
// the thread limit that the parser is held to.
struct AcceptedCase {
  const char* name;
  std::vector<std::string> args;
  std::uint32_t bits, distance;
  std::vector<TransformStep> steps;
  // Rows that end with their steps keep this 0, so they also check that leaving out --threads
  // yields 0.
  std::uint32_t threads = 0;
};

class AcceptedOptions : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedOptions, Parse) {
  const AcceptedCase& c = GetParam();
  const Options options = ParseOptions(c.args);
  EXPECT_EQ(options.bits, c.bits);
  EXPECT_EQ(options.distance, c.distance);
  EXPECT_EQ(options.steps, c.steps);
  EXPECT_EQ(options.threads, c.threads);
}

// In steps_in_order the transforms stand before, between and after -n and -d and still come out as
// typed, although --swap=1,0 is read before the width 2 is known.
const AcceptedCase acceptedCases[] = {
    {"long_names", {"--bits", "8", "--distance", "4"}, 8, 4, {}},
    {"inline_values", {"--bits=32", "--distance=32"}, 32, 32, {}},
    // Leading zeros are plain decimal, never octal.
    {"leading_zeros", {"-n", "010", "-d", "007"}, 10, 7, {}},
    {"xor_decimal", {"-n", "8", "-d", "4", "--xor", "255"}, 8, 4, {{Kind::Xor, 255}}},
    {"xor_dollar_lower_case", {"-n", "8", "-d", "4", "--xor", "$ff"}, 8, 4, {{Kind::Xor, 255}}},
    {"xor_0X", {"-n", "8", "-d", "4", "--xor", "0X0F"}, 8, 4, {{Kind::Xor, 15}}},
    {"xor_hex_leading_zeros",
     {"-n", "8", "-d", "4", "--xor", "$000000000001"},
     8,
     4,
     {{Kind::Xor, 1}}},
    {"xor_largest",
     {"-n", "32", "-d", "1", "--xor", "4294967295"},
     32,
     1,
     {{Kind::Xor, 4294967295u}}},
    {"swap_same_position", {"-n", "8", "-d", "4", "--swap", "7,7"}, 8, 4, {{Kind::Swap, 7, 7}}},
    {"random_swaps_bounds",
     {"-n", "8", "-d", "4", "--random-swaps", "1", "--random-swaps=10000"},
     8,
     4,
     {{Kind::RandomSwaps, 1}, {Kind::RandomSwaps, 10000}}},
    {"steps_in_order",
     {"--sort", "--swap=1,0", "-n", "2", "--xor", "$3", "-d", "1", "--sort"},
     2,
     1,
     {{Kind::Sort}, {Kind::Swap, 1, 0}, {Kind::Xor, 3}, {Kind::Sort}}},
    {"threads_most", {"-n", "8", "-d", "4", "--threads", "256"}, 8, 4, {}, 256},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cli, AcceptedOptions, ::testing::ValuesIn(acceptedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Options, CodeFilesAndTheirForm) {
  const Options read = ParseOptions({"--input", "-", "--input-format", "numbers", "--analyse"});
  // ASSERT, not EXPECT: the lines below dereference the optional.
  ASSERT_TRUE(read.input);
  EXPECT_EQ(read.input->path, "-");
  EXPECT_EQ(read.input->form, CodeFileForm::Numbers);
  EXPECT_TRUE(read.analyse);
  EXPECT_EQ(read.bits, 0u);  // from the file

  // Without the width the transforms wait for the file; with it they are checked at once.
  EXPECT_EQ(ParseOptions({"--input", "c.txt", "--xor", "9"}).pendingSteps.size(), 1u);
  EXPECT_EQ(ParseOptions({"--input", "c.txt", "-n", "8", "--xor", "9"}).steps,
            (std::vector<TransformStep>{{Kind::Xor, 9}}));

  const Options start = ParseOptions({"-n", "8", "-d", "3", "--start-from", "s.bin",
                                      "--input-format", "bin", "--max-words", "67108864"});
  ASSERT_TRUE(start.startFrom);
  EXPECT_EQ(start.startFrom->form, CodeFileForm::Binary);
  EXPECT_EQ(start.maxWords, 67108864u);
  EXPECT_EQ(ParseOptions({"-n", "8", "-d", "3"}).maxWords, 16384u);
}

TEST(Options, HelpAndVersionNeedNothingElse) {
  EXPECT_TRUE(ParseOptions({"--help"}).help);
  EXPECT_TRUE(ParseOptions({"--version"}).version);
  EXPECT_TRUE(ParseOptions({"-n", "8", "-d", "4", "--quiet"}).quiet);
}

// What the help and the manual page promise about --threads is what the parser takes, and the
// manual page names every exit code the program has.
TEST(Options, HelpAndManualPageAgreeWithTheParser) {
  // Built from the constant, so a new limit fails here until both texts follow it.
  const std::string range = "1 to " + std::to_string(MaxSearchThreads);
  EXPECT_EQ(ParseOptions({"-n", "8", "-d", "4", "--threads", std::to_string(MaxSearchThreads)})
                .threads,
            MaxSearchThreads);
  EXPECT_THROW(
      ParseOptions({"-n", "8", "-d", "4", "--threads", std::to_string(MaxSearchThreads + 1)}),
      UsageError);
  // The space after the range keeps a limit of 25 from matching a text that says 256.
  EXPECT_NE(HelpText().find("--threads K       search and analyse with K threads, " + range + " "),
            std::string::npos);

  std::ifstream file(CD_MANUAL_PAGE);
  ASSERT_TRUE(file) << CD_MANUAL_PAGE;
  const std::string manual{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(manual.find("threads, " + range + ".\n"), std::string::npos);
  const std::size_t exitStatus = manual.find(".SH EXIT STATUS\n");
  ASSERT_NE(exitStatus, std::string::npos);
  // The search for the next heading starts one character on, or it would find this heading again.
  // In a last section find returns npos, and substr then cuts at the end of the text.
  const std::string section =
      manual.substr(exitStatus, manual.find(".SH", exitStatus + 1) - exitStatus);
  // The newline after the number keeps code 1 from being found in the entry for 130.
  for (int code : {0, 1, 2, 3, 130})
    EXPECT_NE(section.find(".TP\n.B " + std::to_string(code) + "\n"), std::string::npos) << code;
}

}  // namespace
}  // namespace cdist::cli
