// @brief codedistance-cli for the jobs codes are built for: constant-weight codes, codes without
// reserved words, decoding received words, and the code in the forms other programs read.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "clirunner.h"

namespace cdist {
namespace {

using test::CliLaunch;
using test::CliRun;
using test::Describe;
using test::ReadFile;
using test::RunArgs;
using test::RunCli;
using test::TempFolder;
using test::WriteFile;

// Takes the rest of the line after the first "key: " found anywhere in the report. For "minimum
// distance: 4\n" the key has 16 characters, so the value starts 18 past the match and runs to the
// line break: "4".
std::string ReportValue(const std::string& report, const std::string& key) {
  const std::size_t at = report.find(key + ": ");
  if (at == std::string::npos) return "(missing)";
  const std::size_t start = at + key.size() + 2;
  return report.substr(start, report.find('\n', at) - start);
}

// Reads one decimal number per line. Each line, the last included, must end in '\n', so that
// stepping to end + 1 reaches text.size() and ends the loop. A blank line makes std::stoul throw,
// which fails the test.
std::vector<std::uint32_t> NumbersOf(const std::string& text) {
  std::vector<std::uint32_t> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    words.push_back(static_cast<std::uint32_t>(std::stoul(text.substr(at, end - at))));
    at = end + 1;
  }
  return words;
}

TEST(Weights, ConstantWeightCode) {
  const CliRun run = RunArgs({"-n", "16", "-d", "4", "--weights", "4", "--analyse"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_EQ(ReportValue(run.out, "minimum distance"), "4");
  const std::string weights = ReportValue(run.out, "weight distribution");
  // The value must start with weight 4 and hold no blank, which would set off a second entry:
  // "4:20" would pass, "4:20 6:1" would not. The first check also catches "(missing)", which has
  // no blank either.
  EXPECT_EQ(weights.rfind("4:", 0), 0u) << weights;
  EXPECT_EQ(weights.find(' '), std::string::npos) << weights;
}

// Reserved words left out, and the set grown later from what was handed out, still without
// them.
TEST(Exclude, ReservedWordsNeverTakenAndTheSetGrows) {
  TempFolder folder;
  WriteFile(folder.File("reserved"), "0\n0xFF  # all ones\n0x0F\n");
  const CliRun first = RunArgs({"-n", "8", "-d", "3", "--exclude", folder.File("reserved"),
                                "--max-words", "5", "--format", "numbers", "-q"});
  // Exit code 3 tells that the search ended at --max-words. The second run has no such limit and
  // must exit with 0.
  ASSERT_EQ(first.exitCode, 3) << Describe(first);
  const std::vector<std::uint32_t> issued = NumbersOf(first.out);
  ASSERT_EQ(issued.size(), 5u);
  for (std::uint32_t word : issued) EXPECT_TRUE(word != 0 && word != 0xFF && word != 0x0F);
  WriteFile(folder.File("issued"), first.out);
  const CliRun grown = RunArgs({"-n", "8", "-d", "3", "--exclude", folder.File("reserved"),
                                "--start-from", folder.File("issued"), "--format", "numbers"});
  ASSERT_EQ(grown.exitCode, 0) << Describe(grown);
  const std::vector<std::uint32_t> all = NumbersOf(grown.out);
  // An ASSERT, because the next line reads five words from the front of this vector. The issued
  // words must come first, in the order they were handed out, with at least one new word after
  // them.
  ASSERT_GT(all.size(), issued.size());
  EXPECT_EQ(std::vector<std::uint32_t>(all.begin(), all.begin() + 5), issued);
  for (std::uint32_t word : all) EXPECT_TRUE(word != 0 && word != 0xFF && word != 0x0F);
}

// Every two words of the code lie at distance 4: one error is corrected, and the word at
// distance 2 from three of them is a tie beyond that.
TEST(Decode, LinesForACodeReadAndASearchedOne) {
  TempFolder folder;
  WriteFile(folder.File("code"), "0\n15\n51\n60\n");
  // A code word, a word one bit away from 15, and 3, which lies at distance 2 from 0, 15 and 51
  // but 6 from 60. The '#' line and the blank line must give no output.
  WriteFile(folder.File("received"), "# one of each\n15\n0x0E\n\n3\n");
  const CliRun run = RunArgs({"--input", folder.File("code"), "--decode", folder.File("received")});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  // Each line holds the received word in decimal, the nearest code word, their distance and the
  // verdict. Without --radius, distance 2 is too far for this code, so 3 gets "none", though 0 is
  // still named.
  EXPECT_EQ(run.out, "15 15 0 unique\n14 15 1 unique\n3 0 2 none\n");
  CliLaunch fromStdin;
  // Radius 2 brings 3 within reach of three code words, hence "tie 3", with the first of them, 0,
  // shown.
  fromStdin.args = {"--input", folder.File("code"), "--decode", "-", "--radius", "2"};
  fromStdin.stdinPath = folder.File("received");
  const CliRun piped = RunCli(fromStdin);
  ASSERT_EQ(piped.exitCode, 0) << Describe(piped);
  EXPECT_EQ(piped.out, "15 15 0 unique\n14 15 1 unique\n3 0 2 tie 3\n");
  // A searched code is decoded once found; it is written only to --output.
  const CliRun searched = RunArgs(
      {"-n", "6", "-d", "3", "--decode", folder.File("received"), "-o", folder.File("searched")});
  ASSERT_EQ(searched.exitCode, 0) << Describe(searched);
  // 15 is not in the searched code; 7 differs from it in one bit (0111 against 1111).
  EXPECT_EQ(searched.out.substr(0, searched.out.find('\n')), "15 7 1 unique");
  // The file must equal the listing that a plain search prints, so decoding neither alters the
  // code nor mixes its own lines into it.
  EXPECT_EQ(ReadFile(folder.File("searched")), RunArgs({"-n", "6", "-d", "3"}).out);
}

// The header compiles as C99 with every warning an error, and its words are those of the
// binary file.
TEST(Export, CHeaderCompilesAndHoldsTheWords) {
  TempFolder folder;
  ASSERT_EQ(
      RunArgs({"-n", "10", "-d", "3", "--format", "c", "--name", "ids", "-o", folder.File("ids.h")})
          .exitCode,
      0);
  ASSERT_EQ(
      RunArgs({"-n", "10", "-d", "3", "--format", "bin", "-o", folder.File("ids.bin")}).exitCode,
      0);
  // The program puts out four bytes per word, lowest first, to match the binary format: 1023 would
  // give FF 03 00 00. It returns 0 only if the header's macros hold the N and D asked for.
  WriteFile(folder.File("main.c"),
            "#include <stdio.h>\n#include \"ids.h\"\n"
            "int main(void) {\n"
            "  unsigned i;\n"
            "  for (i = 0; i < IDS_COUNT; ++i) {\n"
            "    int b;\n"
            "    for (b = 0; b < 32; b += 8) putchar((int)((ids[i] >> b) & 0xFFu));\n"
            "  }\n"
            "  return IDS_BITS == 10 && IDS_DISTANCE == 3 ? 0 : 1;\n"
            "}\n");
  CliLaunch compile;
  compile.program = "/bin/sh";
  // With sh -c, the first argument after the script becomes $0, so the folder needs no pasting
  // into the script, and the quotes keep a path with blanks whole. The && chain carries a failed
  // compilation or a wrong macro into the exit code.
  compile.args = {"-c",
                  "cd \"$0\" && cc -std=c99 -Wall -Werror -o words main.c && ./words > words.out",
                  folder.path()};
  const CliRun built = RunCli(compile);
  ASSERT_EQ(built.exitCode, 0) << Describe(built);
  EXPECT_EQ(ReadFile(folder.File("words.out")), ReadFile(folder.File("ids.bin")));
}

// What --input reads back is the code written, and JSON says what the search was.
TEST(Export, ReadBackAndJson) {
  TempFolder folder;
  const CliRun text = RunArgs({"-n", "9", "-d", "4"});
  ASSERT_EQ(text.exitCode, 0) << Describe(text);
  for (const char* form : {"numbers", "csv"}) {
    const std::string file = folder.File(std::string("code.") + form);
    ASSERT_EQ(RunArgs({"-n", "9", "-d", "4", "--format", form, "-o", file}).exitCode, 0) << form;
    const CliRun back = RunArgs({"--input", file, "--input-format", form, "--bits", "9"});
    ASSERT_EQ(back.exitCode, 0) << Describe(back);
    // Comparing whole listings checks the order of the words as well as their values.
    EXPECT_EQ(back.out, text.out) << form;
  }
  const CliRun json = RunArgs({"-n", "4", "-d", "2", "--format", "json"});
  // The words stand in the order found, not sorted: 9 comes before 6. They are the eight 4-bit
  // words with an even number of ones.
  EXPECT_EQ(json.out,
            "{\"bits\": 4, \"distance\": 2, \"count\": 8, \"words\": [0, 3, 5, 9, 6, "
            "10, 12, 15]}\n");
  // A code read has the distance its analysis measured.
  WriteFile(folder.File("read"), "0\n7\n56\n");
  // Neither --bits nor --distance is given: 56 is 111000 in binary, hence 6 bits, and the pairs
  // lie 3, 3 and 6 apart, hence distance 3.
  const CliRun analysed =
      RunArgs({"--input", folder.File("read"), "--format", "json", "--analyse", "-o", "-"});
  ASSERT_EQ(analysed.exitCode, 0) << Describe(analysed);
  // Only the first line is compared, because the analysis report shares stdout with the code.
  EXPECT_EQ(analysed.out.substr(0, analysed.out.find('\n') + 1),
            "{\"bits\": 6, \"distance\": 3, \"count\": 3, \"words\": [0, 7, 56]}\n");
}

// One command line to be refused. An argument starting with '@' names a file in the test's
// temporary folder, whose path the table cannot know; the message need only be a part of stderr.
struct BadLine {
  const char* label;
  std::vector<std::string> args;
  std::string message;
};

// GoogleTest finds this overload through the namespace of BadLine; without it, a failure would
// print the parameter as raw bytes.
void PrintTo(const BadLine& line, std::ostream* os) {
  *os << line.label;
}

class Refused : public ::testing::TestWithParam<BadLine> {};

// Exit 2, the message, and no output file.
TEST_P(Refused, MessageAndNothingWritten) {
  // Each case gets all six files, whether it uses them or not, so one expected folder listing
  // serves the whole table.
  TempFolder folder;
  WriteFile(folder.File("words"), "3\n1000\n");
  WriteFile(folder.File("bad"), "3\nthree\n");
  WriteFile(folder.File("start"), "0\n7\n");
  WriteFile(folder.File("code"), "0\n7\n");
  WriteFile(folder.File("empty"), "");
  WriteFile(folder.File("seven"), "7\n");
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) {
    // rfind at position 0 tests only the start of the argument, so "@code" becomes the path of
    // "code" and others pass unchanged.
    args.push_back(arg.rfind("@", 0) == 0 ? folder.File(arg.substr(1)) : arg);
  }
  args.push_back("-o");
  args.push_back(folder.File("out"));
  const CliRun run = RunArgs(args);
  EXPECT_EQ(run.exitCode, 2) << Describe(run);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // A created output file would appear here as a seventh name, "out".
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{"bad", "code", "empty", "seven", "start", "words"}));
}

// Messages about a file's contents are matched from ":2:" on, since the path before it changes
// with each run. 1000 needs ten bits, too many for the widths 8 and 4. In RadiusAboveN the widest
// code word is 7, or 111, so the largest radius is 3. Labels become test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Input, Refused,
    ::testing::Values(
        BadLine{"WeightsAboveN",
                {"-n", "8", "-d", "2", "--weights", "3-9"},
                "--weights needs a weight or a range A-B of weights from 0 to 8, not '3-9'"},
        BadLine{"WeightsReversed",
                {"-n", "8", "-d", "2", "--weights", "5-3"},
                "--weights 5-3 is reversed"},
        BadLine{"WeightsNotANumber",
                {"-n", "8", "-d", "2", "--weights", "4-"},
                "--weights needs a weight or a range A-B of weights from 0 to 8, not '4-'"},
        BadLine{"ExcludeWithAWidthQuestion",
                {"-d", "3", "--words", "10", "--exclude", "@seven"},
                "--weights, --exclude and --decode need --bits and --distance beside --words"},
        BadLine{"WeightsWithInput",
                {"--input", "@code", "--weights", "2"},
                "--weights belongs to a search, not to --input"},
        BadLine{"ExcludeBadLine",
                {"-n", "8", "-d", "2", "--exclude", "@bad"},
                ":2: 'three' is not a number"},
        BadLine{"ExcludeTooWide",
                {"-n", "8", "-d", "2", "--exclude", "@words"},
                ":2: 1000 does not fit in 8 bits"},
        BadLine{"StartExcluded",
                {"-n", "8", "-d", "2", "--exclude", "@seven", "--start-from", "@start"},
                "the start word 7 is one of the excluded words"},
        BadLine{"DecodeBadLine",
                {"--input", "@code", "--decode", "@bad"},
                ":2: 'three' is not a number"},
        BadLine{"DecodeTooWide",
                {"--input", "@code", "--bits", "4", "--decode", "@words"},
                ":2: 1000 does not fit in 4 bits"},
        BadLine{"DecodeWithoutCode", {"--decode", "@words"}, "--decode needs a code"},
        BadLine{"DecodeEmptyCode",
                {"--input", "@empty", "--bits", "4", "--decode", "@words"},
                "no words to decode to"},
        BadLine{"RadiusAboveN",
                {"--input", "@code", "--decode", "@code", "--radius", "4"},
                "--radius must lie from 0 to 3, not 4"},
        BadLine{"RadiusWithoutDecode",
                {"-n", "8", "-d", "2", "--radius", "1"},
                "--radius needs --decode"},
        BadLine{"NameNotC",
                {"-n", "8", "-d", "2", "--format", "c", "--name", "my-ids"},
                "--name must be a C identifier"},
        BadLine{
            "NameWithoutC", {"-n", "8", "-d", "2", "--name", "ids"}, "--name needs --format c"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cdist
