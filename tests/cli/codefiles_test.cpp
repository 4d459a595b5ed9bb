// @brief codedistance-cli with codes it reads: --input, --start-from, --max-words and the
// report of --analyse, as a script sees them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "clirunner.h"
#include "codeops/analysis.h"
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

// The value of one report line.
std::string ReportValue(const std::string& report, const std::string& key) {
  // The first match counts, so a key must not also end the label of an earlier line.
  const std::size_t at = report.find(key + ":");
  if (at == std::string::npos) return "(missing)";
  // For "words: 4096" the value starts at 5 + 2 = 7, past the colon and the space. Where the line
  // ends right after the colon, min stops at the newline and the value is empty rather than taken
  // from the next line.
  const std::size_t start = std::min(report.find('\n', at), at + key.size() + 2);
  return report.substr(start, report.find('\n', at) - start);
}

// The extended Golay code is linear with 2^12 = 4096 words, and the weights add up to that: 1 +
// 759 + 2576 + 759 + 1. In a linear code the minimum distance is the lowest weight above 0, here
// 8.
TEST(Analyse, TwentyFourBitsDistanceEightIsTheGolayCode) {
  const CliRun run = RunArgs({"--bits", "24", "--distance", "8", "--analyse"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_EQ(ReportValue(run.out, "words"), "4096");
  EXPECT_EQ(ReportValue(run.out, "minimum distance"), "8");
  EXPECT_EQ(ReportValue(run.out, "linear"), "yes");
  EXPECT_EQ(ReportValue(run.out, "weight distribution"), "0:1 8:759 12:2576 16:759 24:1");
}

// A code written by the program, read back in each form, gives the report of the search; the
// transforms, which keep every distance, leave the distance distribution as it was.
TEST(Analyse, ACodeReadBackGivesTheSameReport) {
  TempFolder folder;
  // The text file's name lies outside every ANSI code page of Windows.
  const std::string text = folder.File("c \u65E5\u672C.txt");
  const CliRun direct = RunArgs({"-n", "13", "-d", "3", "--analyse"});
  ASSERT_EQ(direct.exitCode, 0) << Describe(direct);
  ASSERT_EQ(RunArgs({"-n", "13", "-d", "3", "-o", text}).exitCode, 0);
  ASSERT_EQ(
      RunArgs({"-n", "13", "-d", "3", "--format", "bin", "-o", folder.File("c.bin")}).exitCode, 0);
  // The listing carries its own width, while a binary file needs --bits; the second row leaves the
  // form to be detected, the third names it.
  const std::vector<std::vector<std::string>> reads = {
      {"--input", text, "--analyse"},
      {"--input", folder.File("c.bin"), "--bits", "13", "--analyse"},
      {"--input", folder.File("c.bin"), "--input-format", "bin", "--bits", "13", "--analyse"}};
  for (const auto& args : reads) {
    const CliRun run = RunArgs(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.out, direct.out) << args[1];
  }
  // XOR with one value cancels between two words, since (a ^ m) ^ (b ^ m) = a ^ b, and swapped
  // positions move the differing bits without changing their number.
  const CliRun moved = RunArgs({"--input", text, "--xor", "$1A5", "--swap", "0,12",
                                "--random-swaps", "50", "--analyse"});
  ASSERT_EQ(moved.exitCode, 0) << Describe(moved);
  EXPECT_EQ(ReportValue(moved.out, "distance distribution"),
            ReportValue(direct.out, "distance distribution"));
  EXPECT_EQ(ReportValue(moved.out, "linear"), "no");  // the XOR moved 0 away
}

TEST(Input, TransformsAndOutputApplyAsToASearchedCode) {
  TempFolder folder;
  test::WriteFile(folder.File("ids.txt"), "# issued\n0x30\n5\n\n$FF\n");
  // The comment and the blank line are skipped; sorting gives 5, 48, 255, and XOR with 1 turns
  // them into 4, 49, 254.
  const CliRun run = RunArgs({"--input", folder.File("ids.txt"), "--sort", "--xor", "1"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  // The width is the smallest that holds 255, so the XOR value may be up to 255.
  EXPECT_EQ(run.out,
            "  4 = $04 = 0b00000100\r\n 49 = $31 = 0b00110001\r\n"
            "254 = $FE = 0b11111110\r\n");
  const CliRun refused = RunArgs({"--input", folder.File("ids.txt"), "--xor", "256"});
  EXPECT_EQ(refused.exitCode, 2) << Describe(refused);
  EXPECT_NE(refused.err.find("--xor must lie from 1 to 255"), std::string::npos) << refused.err;
}

TEST(Input, StandardInputInEachForm) {
  TempFolder folder;
  const struct {
    std::string bytes;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {" 15 = $0F = 0b00001111\r\n", {}, " 15 = $0F = 0b00001111\r\n"},
      {" 15 = $0F = 0b00001111\n", {}, " 15 = $0F = 0b00001111\r\n"},
      {std::string("\x0F\0\0\0", 4), {"--bits", "4"}, "15 = $F = 0b1111\r\n"},
      {"15\r\n", {"--input-format", "numbers"}, "15 = $F = 0b1111\r\n"},
      // What Notepad writes, and a listing with a comment and a blank line.
      {"\xEF\xBB\xBF"
       "15\r\n",
       {},
       "15 = $F = 0b1111\r\n"},
      {"# code\n 15 = $0F = 0b00001111\n\n", {}, " 15 = $0F = 0b00001111\r\n"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    test::WriteFile(folder.File("in"), c.bytes);
    CliLaunch launch;
    launch.args = {"--input", "-"};
    launch.args.insert(launch.args.end(), c.args.begin(), c.args.end());
    launch.stdinPath = folder.File("in");
    const CliRun run = RunCli(launch);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.out, c.out);
  }
}

// A pipe gives its bytes in many small reads, each waited for.
TEST(Input, StandardInputFromAPipe) {
  TempFolder folder;
  const std::string fifo = folder.File("in");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string bytes;
  for (std::uint32_t i = 0; i < 300000; ++i) {
    const std::uint32_t w = i * 2654435761u;
    bytes += {static_cast<char>(w), static_cast<char>(w >> 8), static_cast<char>(w >> 16),
              static_cast<char>(w >> 24)};
  }
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // once the program opens it
    for (std::size_t at = 0; fd >= 0 && at < bytes.size();) {
      const ssize_t put =
          ::write(fd, bytes.data() + at, std::min<std::size_t>(5000, bytes.size() - at));
      if (put <= 0) break;
      at += static_cast<std::size_t>(put);
    }
    if (fd >= 0) ::close(fd);
  });
  CliLaunch launch;
  launch.args = {"--input", "-", "--bits", "32", "--format", "bin"};
  launch.stdinPath = fifo;
  const CliRun run = RunCli(launch);
  writer.join();
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_TRUE(run.out == bytes) << run.out.size() << " bytes";
}

// A file that cannot be read, or is refused, in any form and of any kind.
struct BadInputCase {
  const char* name;
  std::string bytes;              // the content of FILE
  std::vector<std::string> args;  // with FILE for the file's path
  int exitCode;
  std::string message;                     // with FILE for the file's path
  enum Kind { File, Folder } kind = File;  // FILE holds the bytes, or is an empty folder
  std::string standardInput = {};          // a path, FILE for the file's; empty: the test's own
};

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, ExitsNamingTheFileAndWritesNothing) {
  const BadInputCase& c = GetParam();
  TempFolder folder;
  const std::string file = folder.File("in.txt");
  if (c.kind == BadInputCase::Folder) {
    std::filesystem::create_directory(file);
  } else {
    test::WriteFile(file, c.bytes);
  }
  test::WriteFile(folder.File("out"), "old content");
  const auto withFile = [&file](std::string text) {
    if (const std::size_t at = text.find("FILE"); at != std::string::npos)
      text.replace(at, 4, file);
    return text;
  };
  CliLaunch launch;
  for (const std::string& arg : c.args) launch.args.push_back(withFile(arg));
  launch.args.insert(launch.args.end(), {"-o", folder.File("out")});
  launch.stdinPath = withFile(c.standardInput);
  const CliRun run = RunCli(launch);
  EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
  const std::string message = "codedistance-cli: " + withFile(c.message) + "\n";
  // "cannot read ..." ends in the system's reason, which each system words its own way.
  if (c.message.rfind("cannot read", 0) == 0 && test::CliOnWindows()) {
    const std::string start = message.substr(0, message.rfind(": ") + 2);
    EXPECT_EQ(run.err.substr(0, start.size()), start);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  } else {
    EXPECT_EQ(run.err, message);
  }
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(test::ReadFile(folder.File("out")), "old content");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.txt", "out"}));
}

const BadInputCase badInputCases[] = {
    {"bad_number",
     "1\n2\nthree\n",
     {"--input", "FILE", "--analyse"},
     2,
     "FILE:3: 'three' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
    {"wider_than_bits",
     "1\n512\n",
     {"--input", "FILE", "--bits", "9"},
     2,
     "FILE:2: 512 does not fit in 9 bits"},
    {"listing_line",
     " 15 = $0F = 0b00001111\r\n 16 = $10 = 0b00001111\r\n",
     {"--input", "FILE"},
     2,
     "FILE:2: the binary field does not match the decimal one"},
    {"listing_fields_disagree_whatever_the_bits",
     "256 = $100 = 0b00000000\r\n",
     {"--input", "FILE", "--bits", "16"},
     2,
     "FILE:1: the binary field does not match the decimal one"},
    {"utf16_text",
     std::string("\xFF\xFE"
                 "1\0\r\0\n\0",
                 8),
     {"--input", "FILE"},
     2,
     "FILE: looks like UTF-16 text; save it as UTF-8"},
    {"carriage_return_shown",
     "15\r5\n",
     {"--input", "FILE"},
     2,
     "FILE:1: '15\\r5' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
    {"binary_length",
     std::string("\x01\0\0\0\x02", 5),
     {"--input", "FILE", "--bits", "8"},
     2,
     "FILE: byte 4: the file ends inside a word (5 bytes, not a multiple of 4)"},
    {"binary_without_bits",
     std::string("\x01\0\0\0", 4),
     {"--input", "FILE"},
     2,
     "FILE: a binary code holds no width: give it with --bits"},
    {"start_too_close",
     "5\n# then\n6\n",
     {"-n", "8", "-d", "3", "--start-from", "FILE"},
     2,
     "FILE: the start words 5 and 6 lie at distance 2, closer than 3"},
    {"start_equal",
     "0x30\n48\n",
     {"-n", "8", "-d", "1", "--start-from", "FILE"},
     2,
     "FILE: the start words 48 and 48 lie at distance 0, closer than 1"},
    {"start_wider_than_bits",
     "1\n256\n",
     {"-n", "8", "-d", "3", "--start-from", "FILE"},
     2,
     "FILE:2: 256 does not fit in 8 bits"},
    {"missing_file",
     "",
     {"--input", "FILE.none"},
     2,
     "cannot read file FILE.none: No such file or directory"},
    {"folder",
     "",
     {"--input", "FILE", "--analyse"},
     2,
     "cannot read file FILE: Is a directory",
     BadInputCase::Folder},
    {"folder_to_start_from",
     "",
     {"-n", "8", "-d", "3", "--start-from", "FILE"},
     2,
     "cannot read file FILE: Is a directory",
     BadInputCase::Folder},
    {"folder_on_standard_input",
     "",
     {"--input", "-"},
     2,
     "cannot read standard input: Is a directory",
     BadInputCase::Folder,
     "FILE"},
    // Opens, then fails at the first read.
    {"device_that_fails",
     "",
     {"--input", "/proc/self/mem"},
     2,
     "cannot read file /proc/self/mem: Input/output error"},
    // Refused once past the largest binary code, long before the memory is full.
    {"endless_device",
     "",
     {"--input", "/dev/zero", "--bits", "8"},
     2,
     "/dev/zero: more than 268435456 bytes, larger than any code of 67108864 words as a binary "
     "file"},
    {"endless_standard_input",
     "",
     {"--input", "-", "--bits", "8"},
     2,
     "standard input: more than 268435456 bytes, larger than any code of 67108864 words as a "
     "binary file",
     BadInputCase::File,
     "/dev/zero"},
};

INSTANTIATE_TEST_SUITE_P(Cli, BadInput, ::testing::ValuesIn(badInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the engine's plain search gives from the same start.
std::string PlainBytes(std::uint32_t n, std::uint32_t d, const std::vector<std::uint32_t>& start,
                       std::uint32_t capacity = MaxCodeWords) {
  // One table serves every call, so the capacity is set each time; otherwise a small limit could
  // carry over to the next search.
  static CodeTable table;
  SetCodeTableCapacity(table, capacity);
  // Running out of capacity throws but leaves the words found so far in the table; they are the
  // expected output of a run that --max-words cuts short.
  try {
    RunPlainSearch(table, n, d, nullptr, start);
  } catch (const Exception&) {
  }
  return BinaryCodeBytes(table);
}

TEST(StartFrom, BeginsWithTheStartWordsAndThePlainSearchAgrees) {
  TempFolder folder;
  // Each start keeps its own distance: 0xF0 and 0xE07 differ in 10 bits, as do 0 and 1023. The
  // output must begin with the start words in file order, so start lists them as the file does.
  const struct {
    std::string file;
    std::uint32_t n, d;
    std::vector<std::uint32_t> start;
  } cases[] = {
      {"# handed out\n0x0F0\n0b111000000111\n", 12, 4, {0xF0, 0xE07}},
      {"3\n", 10, 3, {3}},  // weight below D: 0 stays out
      {"  0 = $000 = 0b0000000000\r\n1023 = $3FF = 0b1111111111\r\n", 10, 5, {0, 1023}},
      {"", 11, 4, {}},  // an empty start file: the search as without one
  };
  for (const auto& c : cases) {
    test::WriteFile(folder.File("start"), c.file);
    const CliRun run = RunArgs({"-n", std::to_string(c.n), "-d", std::to_string(c.d),
                                "--start-from", folder.File("start"), "--format", "bin"});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_EQ(run.out, PlainBytes(c.n, c.d, c.start)) << c.file;
    std::string begins;
    for (std::uint32_t w : c.start) {
      // A word is four bytes, lowest first: 0xE07 gives 07 0E 00 00. The two upper bytes are fixed
      // at 0, so start words here must lie below 65536.
      begins += {static_cast<char>(w), static_cast<char>(w >> 8), 0, 0};
    }
    EXPECT_EQ(run.out.substr(0, begins.size()), begins);
  }
  const CliRun without = RunArgs({"-n", "11", "-d", "4", "--format", "bin"});
  EXPECT_EQ(without.out, PlainBytes(11, 4, {}));
}

TEST(MaxWords, PastTheWindowsLimitAndTheLimitAtK) {
  // A limit equal to the size of the code is enough: 16 words fit in 16. With 15 the run exits
  // with 3 but still writes the 15 words it had.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::size_t words;
    std::string err;
  } cases[] = {
      {{"-n", "20", "-d", "3", "--max-words", "100000"}, 0, 32768, ""},
      {{"-n", "20", "-d", "3", "--max-words", "20000"},
       3,
       20000,
       "codedistance-cli: Too many numbers (more than 20000)\n"},
      {{"-n", "8", "-d", "4", "--max-words", "16"}, 0, 16, ""},
      {{"-n", "8", "-d", "4", "--max-words", "15"},
       3,
       15,
       "codedistance-cli: Too many numbers (more than 15)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "bin"});
    const CliRun run = RunArgs(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << Describe(run);
    EXPECT_EQ(run.err, c.err);
    // Four bytes a word: 20000 words make 80000 bytes. The fixed indexes need each row to keep the
    // order -n, -d, --max-words.
    ASSERT_EQ(run.out.size(), 4 * c.words) << args[5];
    EXPECT_EQ(run.out, PlainBytes(std::stoul(args[1]), std::stoul(args[3]), {},
                                  static_cast<std::uint32_t>(std::stoul(args[5]))));
  }
}

// The words past the limit are never kept, so they are not checked either: a repeat among them
// changes nothing.
TEST(MaxWords, StartWordsBeyondTheLimitFillIt) {
  TempFolder folder;
  for (const char* file : {"1\n2\n4\n", "1\n2\n2\n"}) {
    test::WriteFile(folder.File("start"), file);
    const CliRun run = RunArgs({"-n", "8", "-d", "1", "--max-words", "2", "--start-from",
                                folder.File("start"), "--format", "bin"});
    EXPECT_EQ(run.exitCode, 3) << Describe(run);
    EXPECT_EQ(run.err, "codedistance-cli: Too many numbers (more than 2)\n");
    EXPECT_EQ(run.out, std::string("\x01\0\0\0\x02\0\0\0", 8));
  }
}

}  // namespace
}  // namespace cdist
