// @brief codedistance-cli as a script sees it: output bytes, refusals and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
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
using test::RunArgs;
using test::RunCli;
using test::TempFolder;

// What the engine gives for the same search and steps, written the same way. The generator
// starts from its program-start state, as it does in a fresh process.
std::string EngineBytes(std::uint32_t n, std::uint32_t d, bool binary,
                        const std::function<void(CodeTable&)>& steps) {
  // One static table serves every call in this process, so whatever an earlier case left in it is
  // still there when the next call begins. The search therefore has to come first, before any step
  // or output reads the table.
  static CodeTable table;
  try {
    RunPlainSearch(table, n, d);
  } catch (const Exception&) {
    // The capacity limit: the words up to it are written all the same.
  }
  // The seed is state shared by the whole process. Without this reset, a case with random swaps
  // would depend on which cases ran before it, while the program under test is a new process each
  // time.
  RandomSeed = 0;
  // A case built with nullptr holds an empty std::function. Calling that would throw
  // std::bad_function_call, so a case without transforms goes straight to the output.
  if (steps) steps(table);
  return binary ? BinaryCodeBytes(table) : TextListingBytes(ListingLines(table));
}

// "codedistance-cli: what: why" and nothing else: one line, no full stop at its end.
bool OneMessageLine(const std::string& text) {
  const std::string prefix = "codedistance-cli: ";
  return text.rfind(prefix, 0) == 0 && text.size() > prefix.size() + 1 &&
         text.find('\n') == text.size() - 1 && text[text.size() - 2] != '.';
}

// Each case states one job twice: as arguments for the program, and as n, d, binary and steps for
// the engine. Nothing derives one from the other, so a change to the arguments needs the matching
// change in the other fields.
struct OutputCase {
  const char* name;
  std::vector<std::string> args;
  std::uint32_t n, d;
  bool binary;
  std::function<void(CodeTable&)> steps;
  // Last and with a default, so that only a case expecting something other than success has to
  // spell it out. Here that is capacity_reached, with 3.
  int exitCode = 0;
};

class CommandLineOutput : public ::testing::TestWithParam<OutputCase> {};

// Runs the program, then repeats the job in this process through EngineBytes and compares the two
// outputs byte for byte. A fault in the engine itself shows on both sides and passes here; the
// tests with literal words and sizes below do not lean on the engine in that way.
TEST_P(CommandLineOutput, EqualsTheEngineForTheSameSteps) {
  const OutputCase& c = GetParam();
  const CliRun run = RunArgs(c.args);
  // An assertion that ends the test, since after a wrong exit code a comparison of the output
  // would only add noise to the report.
  ASSERT_EQ(run.exitCode, c.exitCode) << Describe(run);
  EXPECT_EQ(run.out, EngineBytes(c.n, c.d, c.binary, c.steps));
  // A successful run must leave stderr empty. The case that ends with 3 is exempt because the
  // program reports the reached limit there; CapacityWritesAllWordsAndSaysSo checks that text.
  if (c.exitCode == 0) {
    EXPECT_EQ(run.err, "");
  }
}

const OutputCase outputCases[] = {
    {"text", {"--bits", "8", "--distance", "4"}, 8, 4, false, nullptr},
    {"binary", {"-n", "8", "-d", "4", "--format", "bin"}, 8, 4, true, nullptr},
    {"inline_values", {"--bits=16", "--distance=8", "--format=bin"}, 16, 8, true, nullptr},
    {"xor_hex_dollar",
     {"-n", "8", "-d", "4", "--xor", "$FF"},
     8,
     4,
     false,
     [](CodeTable& t) { XorAll(t, 255); }},
    {"xor_hex_0x",
     {"-n", "8", "-d", "4", "--xor", "0x5a"},
     8,
     4,
     false,
     [](CodeTable& t) { XorAll(t, 0x5A); }},
    {"xor_decimal",
     {"-n", "8", "-d", "4", "--xor", "77"},
     8,
     4,
     false,
     [](CodeTable& t) { XorAll(t, 77); }},
    {"xor_all_32_bits",
     {"-n", "32", "-d", "31", "--xor", "$FFFFFFFF", "--format", "bin"},
     32,
     31,
     true,
     [](CodeTable& t) { XorAll(t, 0xFFFFFFFFu); }},
    {"swap",
     {"-n", "8", "-d", "4", "--swap", "0,3"},
     8,
     4,
     false,
     [](CodeTable& t) { SwapBits(t, 0, 3); }},
    {"swap_highest_position",
     {"-n", "12", "-d", "3", "--swap", "11,0"},
     12,
     3,
     false,
     [](CodeTable& t) { SwapBits(t, 11, 0); }},
    {"random_swaps",
     {"-n", "8", "-d", "4", "--random-swaps", "6"},
     8,
     4,
     false,
     [](CodeTable& t) { RandomSwaps(t, 6); }},
    {"random_swaps_continue_the_sequence",
     {"-n", "16", "-d", "3", "--random-swaps", "100", "--random-swaps", "10000"},
     16,
     3,
     false,
     [](CodeTable& t) {
       // The seed is not reset between the two calls, so the second goes on where the first
       // stopped. A program that restarted its generator for each option would swap other
       // positions in the second step and fail here.
       RandomSwaps(t, 100);
       RandomSwaps(t, 10000);
     }},
    {"sort", {"-n", "8", "-d", "4", "--sort"}, 8, 4, false, [](CodeTable& t) { SortWords(t); }},
    {"xor_swap_sort",
     {"-n", "8", "-d", "4", "--xor", "$FF", "--swap", "0,3", "--sort"},
     8,
     4,
     false,
     [](CodeTable& t) {
       XorAll(t, 255);
       SwapBits(t, 0, 3);
       SortWords(t);
     }},
    {"order_of_the_command_line",
     {"-n", "10", "-d", "3", "--sort", "--random-swaps", "7", "--xor", "0x3FF", "--swap", "9,4",
      "--format", "bin"},
     10,
     3,
     true,
     [](CodeTable& t) {
       SortWords(t);
       RandomSwaps(t, 7);
       XorAll(t, 0x3FF);
       SwapBits(t, 9, 4);
     }},
    {"transforms_before_the_width",
     {"--xor", "$3F", "--swap", "5,4", "-n", "6", "-d", "3"},
     6,
     3,
     false,
     [](CodeTable& t) {
       XorAll(t, 0x3F);
       SwapBits(t, 5, 4);
     }},
    {"one_bit",
     {"-n", "1", "-d", "1", "--xor", "1", "--swap", "0,0", "--random-swaps", "3"},
     1,
     1,
     false,
     [](CodeTable& t) {
       XorAll(t, 1);
       SwapBits(t, 0, 0);
       RandomSwaps(t, 3);
     }},
    {"threads", {"-n", "20", "-d", "5", "--threads", "2", "--format", "bin"}, 20, 5, true, nullptr},
    {"kernel_portable",
     {"-n", "20", "-d", "5", "--kernel", "portable", "--format", "bin"},
     20,
     5,
     true,
     nullptr},
    // "-" names standard output, as --input's "-" names standard input.
    {"output_dash", {"-n", "8", "-d", "4", "-o", "-"}, 8, 4, false, nullptr},
    {"output_dash_binary", {"-n", "8", "-d", "4", "--output=-", "--format", "bin"}, 8, 4, true,
     nullptr},
    {"fills_the_table_without_failure",
     {"-n", "14", "-d", "1", "--format", "bin"},
     14,
     1,
     true,
     nullptr},
    {"capacity_reached",
     {"-n", "32", "-d", "1", "--format", "bin", "--sort"},
     32,
     1,
     true,
     [](CodeTable& t) { SortWords(t); },
     3},
};

// The case name becomes the end of the test name. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cli, CommandLineOutput, ::testing::ValuesIn(outputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The words are written out here instead of being taken from the engine, so a change of the search
// order or of the file layout is noticed even if program and engine change together.
TEST(CommandLine, EightBitsDistanceFourIsSixteenWordsAsSixtyFourBytes) {
  const CliRun run = RunArgs({"--bits", "8", "--distance", "4", "--format", "bin"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const std::uint32_t words[] = {0,   15,  51, 195, 85, 165, 153, 105,
                                 150, 102, 90, 170, 60, 204, 240, 255};
  std::string expected;
  // Each word takes four bytes, lowest first. All the words are below 256, so the upper three
  // bytes are zero: 195 becomes C3 00 00 00. Adding a braced list of characters keeps those zeros,
  // where a C string would end at the first one.
  for (std::uint32_t w : words) expected += {static_cast<char>(w), 0, 0, 0};
  EXPECT_EQ(run.out, expected);
}

// With --analyse the code goes only where --output says; "-" puts it before the report.
TEST(CommandLine, AnalyseWithOutputDashWritesTheCodeThenTheReport) {
  const CliRun run = RunArgs({"-n", "8", "-d", "4", "--analyse", "-o", "-"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  const std::string code = EngineBytes(8, 4, false, nullptr);
  EXPECT_EQ(run.out.substr(0, code.size()), code);
  EXPECT_EQ(run.out.substr(code.size(), 8), "bits: 8\n");
}

TEST(CommandLine, CapacityWritesAllWordsAndSaysSo) {
  const CliRun run = RunArgs({"--bits", "32", "--distance", "1", "--format", "bin"});
  EXPECT_EQ(run.exitCode, 3) << Describe(run);
  // The full table of 16384 words at four bytes each, 65536 bytes in all. Exit code 3 thus comes
  // with complete output, unlike the failures that end with 1 or 2.
  EXPECT_EQ(run.out.size(), 4u * 16384u);
  EXPECT_EQ(run.err, "codedistance-cli: Too many numbers (more than 16384)\n");
}

TEST(CommandLine, OutputFileGetsTheBytesAndReplacesAnOldOne) {
  // The second name is outside every ANSI code page of Windows, in its folder and its file.
  for (const std::string name : {"code.txt", "\u65E5\u672C/\u043A\u043E\u0434.txt"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::size_t slash = name.find('/');
    // For the second name the part before the slash is a folder, which must exist before the
    // program runs. For the first name there is no slash and nothing to create.
    if (slash != std::string::npos) std::filesystem::create_directory(folder.File(name.substr(0, slash)));
    const std::string file = folder.File(name);
    const std::string expected = EngineBytes(8, 4, false, [](CodeTable& t) { SortWords(t); });
    // Both rounds use the same folder, and the order counts: the first finds no file, the second
    // finds 5000 bytes. That is longer than the new listing, so writing over it without cutting it
    // off would leave a tail of x and fail the comparison.
    for (const std::string& old : {std::string(), std::string(5000, 'x')}) {  // none; longer
      if (!old.empty()) test::WriteFile(file, old);
      const CliRun run = RunArgs({"-n", "8", "-d", "4", "--sort", "-o", file});
      ASSERT_EQ(run.exitCode, 0) << Describe(run);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(test::ReadFile(file), expected);
      // Without a slash, substr from 0 to npos is the whole name; with one, it is the folder.
      // Either way a single entry is expected, so a temporary file left beside it fails the test.
      EXPECT_EQ(folder.Entries(), std::vector<std::string>{name.substr(0, slash)});
    }
  }
}

TEST(CommandLine, HelpAndVersion) {
  const CliRun help = RunArgs({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // help begins with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: codedistance-cli --bits N --distance D", 0), 0u) << help.out;
  for (const char* option :
       {"--xor", "--swap", "--random-swaps", "--sort", "--threads", "--quiet", "--version", "130",
        "--input", "--input-format", "--start-from", "--max-words", "--analyse"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;

  const CliRun version = RunArgs({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("codedistance-cli ") + CD_VERSION + "\n");
}

// Fields are filled by position, so a case that sets windowsMessage has to write out stdoutClosed
// before it, even when it is false.
struct WriteFailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string stdoutPath;
  const char* message;
  bool stdoutClosed = false;
  const char* windowsMessage = nullptr;  // where Windows words the reason its own way
};

class CommandLineWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(CommandLineWriteFailure, ExitsWithOne) {
  const WriteFailureCase& c = GetParam();
  CliLaunch launch;
  launch.args = c.args;
  launch.stdoutPath = c.stdoutPath;
  launch.stdoutClosed = c.stdoutClosed;
  const CliRun run = RunCli(launch);
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  const char* message = test::CliOnWindows() && c.windowsMessage ? c.windowsMessage : c.message;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  EXPECT_TRUE(OneMessageLine(run.err)) << run.err;
}

const WriteFailureCase writeFailureCases[] = {
    {"missing_folder",
     {"-n", "8", "-d", "4", "-o", "/nonexistent-cdist/code.txt"},
     "",
     "cannot write file /nonexistent-cdist/code.txt: No such file or directory",
     false,
     "cannot write file /nonexistent-cdist/code.txt: "},
    {"full_stdout",
     {"-n", "8", "-d", "4"},
     "/dev/full",
     "cannot write to standard output: No space left on device"},
    {"full_stdout_by_dash",
     {"-n", "8", "-d", "4", "-o", "-"},
     "/dev/full",
     "cannot write to standard output: No space left on device"},
    {"folder", {"-n", "8", "-d", "4", "-o", "."}, "", "cannot write file .: Is a directory"},
    {"closed_stdout",
     {"-n", "8", "-d", "4"},
     "",
     "cannot write to standard output: Bad file descriptor",
     true},
    {"help_full_stdout",
     {"--help"},
     "/dev/full",
     "cannot write to standard output: No space left on device"},
    {"help_closed_stdout", {"--help"}, "", "cannot write to standard output: ", true},
    {"version_full_stdout",
     {"--version"},
     "/dev/full",
     "cannot write to standard output: No space left on device"},
    {"version_closed_stdout", {"--version"}, "", "cannot write to standard output: ", true},
};

INSTANTIATE_TEST_SUITE_P(Cli, CommandLineWriteFailure, ::testing::ValuesIn(writeFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell's `-o /dev/stdout`, through a link of our own so that a fault replaces nothing in /dev.
TEST(CommandLine, OutputToALinkToStandardOutputReachesIt) {
  if (test::CliOnWindows()) GTEST_SKIP() << "Windows has no /dev/stdout to link to";
  TempFolder folder;
  const std::string link = folder.File("out");
  ASSERT_EQ(::symlink("/dev/stdout", link.c_str()), 0);
  const CliRun run = RunArgs({"-n", "8", "-d", "4", "-o", link});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  // The link is resolved inside the launched program, so the listing arrives in the output
  // captured from it, not in that of this test.
  EXPECT_EQ(run.out, EngineBytes(8, 4, false, nullptr));
  struct stat st {};
  // lstat looks at the link itself. stat would follow it, and a regular file put in its place
  // could not be told from the link by name alone.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
}

// Past the limit the system would kill the program by SIGXFSZ in mid-write, leaving a temporary
// file; the write fails instead, with exit code 1.
TEST(CommandLine, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
  if (test::CliOnWindows()) GTEST_SKIP() << "Windows has no file-size limit";
  constexpr long long limit = 100;  // the listing of N = 8, D = 4 takes 384 bytes
  TempFolder folder;
  const std::string file = folder.File("f");
  test::WriteFile(file, "old");
  CliLaunch toFile;
  toFile.args = {"-n", "8", "-d", "4", "-q", "-o", file};
  toFile.fileSizeLimit = limit;
  const CliRun saved = RunCli(toFile);
  EXPECT_EQ(saved.exitCode, 1) << Describe(saved);
  EXPECT_EQ(saved.err, "codedistance-cli: cannot write file " + file + ": File too large\n");
  EXPECT_EQ(test::ReadFile(file), "old");

  // Standard output redirected to a file cannot be written whole either.
  CliLaunch toStdout;
  toStdout.args = {"-n", "8", "-d", "4", "-q"};
  toStdout.stdoutPath = folder.File("stdout");
  toStdout.fileSizeLimit = limit;
  const CliRun written = RunCli(toStdout);
  EXPECT_EQ(written.exitCode, 1) << Describe(written);
  EXPECT_EQ(written.err, "codedistance-cli: cannot write to standard output: File too large\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"f", "stdout"}));
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // part of what the first line of standard error must say
};

class CommandLineRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Refused before anything is computed: nothing on stdout, the output file untouched, no stray
// file, and quickly, even where the search asked for would run for minutes.
TEST_P(CommandLineRefusal, ExitsWithTwoAndWritesNothing) {
  const RefusalCase& c = GetParam();
  TempFolder folder;
  const std::string file = folder.File("code.txt");
  test::WriteFile(file, "old content");
  CliLaunch launch;
  launch.args = c.args;
  // The file that must stay untouched, unless the case is about the output itself.
  if (std::find(c.args.begin(), c.args.end(), "--output") == c.args.end())
    launch.args.insert(launch.args.begin(), {"-o", file});
  launch.timeoutMs = 10000;
  const CliRun run = RunCli(launch);
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  // One message in the one form, then the pointer to --help.
  const std::string hint = "Try 'codedistance-cli --help'.\n";
  ASSERT_GT(run.err.size(), hint.size()) << run.err;
  const std::string message = run.err.substr(0, run.err.size() - hint.size());
  EXPECT_EQ(run.err.substr(message.size()), hint) << run.err;
  EXPECT_TRUE(OneMessageLine(message)) << run.err;
  EXPECT_NE(message.find(c.message), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(test::ReadFile(file), "old content");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"code.txt"});
}

const RefusalCase refusalCases[] = {
    // The width and the distance: a plain decimal number in range, nothing else.
    {"bits_letters", {"--bits", "abc", "-d", "1"}, "--bits needs a decimal number from 1 to 32"},
    {"bits_plus_sign", {"--bits", "+7", "-d", "1"}, "not '+7'"},
    {"bits_minus_sign", {"--bits", "-3", "-d", "1"}, "not '-3'"},
    {"bits_leading_blank", {"--bits", " 5", "-d", "1"}, "not ' 5'"},
    {"bits_trailing_blank", {"--bits", "5 ", "-d", "1"}, "not '5 '"},
    {"bits_suffix", {"--bits", "5x", "-d", "1"}, "not '5x'"},
    {"bits_empty", {"--bits", "", "-d", "1"}, "not ''"},
    {"bits_zero", {"--bits", "0", "-d", "1"}, "--bits must lie from 1 to 32, not 0"},
    {"bits_too_many", {"--bits", "33", "-d", "1"}, "--bits must lie from 1 to 32, not 33"},
    {"bits_wrapping", {"--bits", "4294967297", "-d", "1"}, "not 4294967297"},
    {"bits_huge", {"--bits", "99999999999999999999999", "-d", "1"}, "not 99999999999999999999999"},
    {"distance_zero", {"-n", "8", "--distance", "0"}, "--distance must lie from 1 to 8, not 0"},
    {"distance_above_width", {"-n", "8", "--distance", "9"}, "--distance must lie from 1 to 8"},
    {"distance_fraction", {"-n", "8", "--distance", "4.0"}, "not '4.0'"},
    {"bits_missing", {"--distance", "4"}, "--bits is missing"},
    {"distance_missing", {"--bits", "8"}, "--distance is missing"},
    {"value_missing", {"-d", "4", "--bits"}, "--bits needs a value"},
    {"unknown_option", {"-n", "8", "-d", "4", "--frobnicate"}, "unknown option '--frobnicate'"},
    {"stray_argument", {"-n", "8", "-d", "4", "8"}, "unknown option '8'"},
    {"format",
     {"-n", "8", "-d", "4", "--format", "hex"},
     "--format must be text, bin, numbers, c, json or csv"},
    {"output_empty", {"-n", "8", "-d", "4", "--output", ""}, "--output needs a file name"},
    // --xor: 1 to 2^N - 1, decimal or hexadecimal after $ or 0x.
    {"xor_zero", {"-n", "8", "-d", "4", "--xor", "0"}, "--xor must lie from 1 to 255, not 0"},
    {"xor_hex_zero", {"-n", "8", "-d", "4", "--xor", "$0"}, "--xor must lie from 1 to 255"},
    {"xor_above_width", {"-n", "8", "-d", "4", "--xor", "256"}, "--xor must lie from 1 to 255"},
    {"xor_hex_above_width", {"-n", "8", "-d", "4", "--xor", "$100"}, "not $100"},
    {"xor_above_32_bits", {"-n", "32", "-d", "31", "--xor", "4294967296"}, "not 4294967296"},
    {"xor_nine_hex_digits", {"-n", "32", "-d", "31", "--xor", "0x1FFFFFFFF"}, "not 0x1FFFFFFFF"},
    {"xor_dollar_alone",
     {"-n", "8", "-d", "4", "--xor", "$"},
     "--xor needs a number from 1 to 255"},
    {"xor_0x_alone", {"-n", "8", "-d", "4", "--xor", "0x"}, "not '0x'"},
    {"xor_negative", {"-n", "8", "-d", "4", "--xor", "-1"}, "not '-1'"},
    {"xor_bad_hex_digit", {"-n", "8", "-d", "4", "--xor", "0x1G"}, "not '0x1G'"},
    {"xor_hex_without_prefix", {"-n", "8", "-d", "4", "--xor", "FF"}, "not 'FF'"},
    {"xor_double_dollar", {"-n", "8", "-d", "4", "--xor", "$$1"}, "not '$$1'"},
    {"xor_blank_after_dollar", {"-n", "8", "-d", "4", "--xor", "$ F"}, "not '$ F'"},
    {"xor_suffix", {"-n", "8", "-d", "4", "--xor", "12abc"}, "not '12abc'"},
    {"xor_missing_value", {"-n", "8", "-d", "4", "--xor"}, "--xor needs a value"},
    // --swap: two positions 0 to N - 1.
    {"swap_above_width",
     {"-n", "8", "-d", "4", "--swap", "8,0"},
     "--swap needs two bit positions A,B from 0 to 7, not '8,0'"},
    {"swap_second_above_width", {"-n", "8", "-d", "4", "--swap", "0,8"}, "not '0,8'"},
    {"swap_one_position", {"-n", "8", "-d", "4", "--swap", "3"}, "not '3'"},
    {"swap_empty_second", {"-n", "8", "-d", "4", "--swap", "3,"}, "not '3,'"},
    {"swap_empty_first", {"-n", "8", "-d", "4", "--swap", ",3"}, "not ',3'"},
    {"swap_three_positions", {"-n", "8", "-d", "4", "--swap", "1,2,3"}, "not '1,2,3'"},
    {"swap_blank", {"-n", "8", "-d", "4", "--swap", "1, 2"}, "not '1, 2'"},
    {"swap_semicolon", {"-n", "8", "-d", "4", "--swap", "1;2"}, "not '1;2'"},
    {"swap_negative", {"-n", "8", "-d", "4", "--swap", "-1,2"}, "not '-1,2'"},
    {"swap_one_bit", {"-n", "1", "-d", "1", "--swap", "0,1"}, "from 0 to 0"},
    // --random-swaps: 1 to 10000.
    {"random_swaps_zero",
     {"-n", "8", "-d", "4", "--random-swaps", "0"},
     "--random-swaps must lie from 1 to 10000, not 0"},
    {"random_swaps_too_many", {"-n", "8", "-d", "4", "--random-swaps", "10001"}, "not 10001"},
    {"random_swaps_exponent", {"-n", "8", "-d", "4", "--random-swaps", "1e3"}, "not '1e3'"},
    {"random_swaps_negative", {"-n", "8", "-d", "4", "--random-swaps", "-5"}, "not '-5'"},
    // --threads: 1 to 256, the most the search starts.
    {"threads_zero",
     {"-n", "8", "-d", "4", "--threads", "0"},
     "--threads must lie from 1 to 256, not 0"},
    {"threads_too_many", {"-n", "8", "-d", "4", "--threads", "257"}, "not 257"},
    {"threads_word", {"-n", "8", "-d", "4", "--threads", "all"}, "not 'all'"},
    {"kernel_unknown",
     {"-n", "8", "-d", "4", "--kernel", "sse"},
     "--kernel must be auto, portable, avx2, avx512 or neon, not 'sse'"},
    // Reading a code and the limit of a search.
    {"input_with_distance", {"--input", "x.txt", "-d", "3"}, "--distance belongs to a search"},
    {"input_with_start",
     {"--input", "x.txt", "--start-from", "y.txt"},
     "--start-from belongs to a search"},
    {"input_with_max_words",
     {"--input", "x.txt", "--max-words", "5"},
     "--max-words belongs to a search"},
    {"input_empty_name", {"--input", ""}, "--input needs a file name"},
    {"input_format_alone",
     {"-n", "8", "-d", "4", "--input-format", "text"},
     "--input-format needs --input or --start-from"},
    {"input_format_unknown",
     {"--input", "x", "--input-format", "hex"},
     "--input-format must be text, bin, numbers or csv, not 'hex'"},
    {"input_bits_out_of_range", {"--input", "x", "--bits", "33"}, "--bits must lie from 1 to 32"},
    {"max_words_zero",
     {"-n", "8", "-d", "4", "--max-words", "0"},
     "--max-words must lie from 1 to 67108864, not 0"},
    {"max_words_too_many", {"-n", "8", "-d", "4", "--max-words", "67108865"}, "not 67108865"},
    {"max_words_hex", {"-n", "8", "-d", "4", "--max-words", "0x100"}, "not '0x100'"},
    {"analyse_with_value", {"-n", "8", "-d", "4", "--analyse=yes"}, "--analyse takes no value"},
    // Flags take no value.
    {"sort_with_value", {"-n", "8", "-d", "4", "--sort=1"}, "--sort takes no value"},
    {"quiet_with_value", {"-n", "8", "-d", "4", "--quiet=yes"}, "--quiet takes no value"},
    // An option that takes one value, given twice in any spelling; the transforms repeat.
    {"bits_twice", {"-n", "8", "-n", "9", "-d", "4"}, "--bits given twice"},
    {"bits_twice_long_and_inline", {"--bits", "8", "-d", "4", "--bits=8"}, "--bits given twice"},
    {"distance_twice", {"-n", "8", "-d", "4", "--distance", "4"}, "--distance given twice"},
    {"output_twice", {"-n", "8", "-d", "4", "--output", "a", "-o", "b"}, "--output given twice"},
    {"format_twice", {"-n", "8", "-d", "4", "--format", "bin", "--format", "bin"},
     "--format given twice"},
    {"threads_twice", {"-n", "8", "-d", "4", "--threads", "1", "--threads", "2"},
     "--threads given twice"},
    {"input_twice", {"--input", "a", "--input", "b"}, "--input given twice"},
    {"twice_with_help", {"--help", "-n", "8", "-n", "8"}, "--bits given twice"},
    // A bad step after good ones, on a search that would take minutes: refused at once.
    {"bad_step_last",
     {"-n", "32", "-d", "10", "--sort", "--xor", "1", "--swap", "0,32"},
     "not '0,32'"},
    {"bad_step_before_width",
     {"--xor", "0", "-n", "32", "-d", "10", "--sort"},
     "--xor must lie from 1 to 4294967295, not 0"},
    // The orders and the questions of --words.
    {"order_unknown", {"-n", "8", "-d", "4", "--order", "numeric"},
     "--order must be weight, lex or best, not 'numeric'"},
    {"order_with_input", {"--input", "x.txt", "--order", "lex"},
     "--order belongs to a search, not to --input"},
    {"words_zero", {"--words", "0", "-d", "4"}, "--words must lie from 1 to 67108864, not 0"},
    {"words_over_the_most", {"--words", "67108865", "-d", "4"},
     "--words must lie from 1 to 67108864, not 67108865"},
    {"words_with_input", {"--input", "x.txt", "--words", "5"},
     "--words belongs to a search, not to --input"},
    {"words_asking_nothing", {"--words", "5"}, "--words needs --distance, --bits or both"},
    {"words_and_max_words", {"-n", "8", "-d", "4", "--words", "5", "--max-words", "9"},
     "--words and --max-words both limit the words; give one"},
    {"words_question_with_start", {"--words", "5", "-d", "4", "--start-from", "x.txt"},
     "--start-from with --words needs both --bits and --distance"},
    {"distance_over_32_without_bits", {"--words", "5", "-d", "33"},
     "--distance must lie from 1 to 32, not 33"},
};

INSTANTIATE_TEST_SUITE_P(Cli, CommandLineRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdist
