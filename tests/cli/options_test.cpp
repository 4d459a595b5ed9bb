// @brief The forms of the command line that are accepted, and what they mean.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/optiontable.h"
#include "search/fastsearch.h"
#include "search/kernels.h"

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

// Every kernel by name where this CPU runs it; elsewhere refused, naming what it runs, for a
// run on another kernel would time or test the wrong one.
TEST(Options, KernelByNameOnlyWhereTheCpuRunsIt) {
  EXPECT_EQ(ParseOptions({"-n", "8", "-d", "4"}).kernel, Kernel::Auto);
  for (Kernel kernel : {Kernel::Auto, Kernel::Scalar, Kernel::Avx2, Kernel::Avx512, Kernel::Neon}) {
    const std::string name = KernelName(kernel);
    SCOPED_TRACE(name);
    if (KernelAvailable(kernel)) {
      EXPECT_EQ(ParseOptions({"-n", "8", "-d", "4", "--kernel", name}).kernel, kernel);
      continue;
    }
    try {
      ParseOptions({"-n", "8", "-d", "4", "--kernel", name});
      ADD_FAILURE() << "a kernel this CPU cannot run was taken";
    } catch (const UsageError& e) {
      EXPECT_EQ(
          e.message.rfind("--kernel " + name + ": this CPU cannot run it (it runs portable", 0), 0u)
          << e.message;
    }
  }
}

TEST(Options, HelpAndVersionNeedNothingElse) {
  EXPECT_TRUE(ParseOptions({"--help"}).help);
  EXPECT_TRUE(ParseOptions({"--version"}).version);
  EXPECT_TRUE(ParseOptions({"-n", "8", "-d", "4", "--quiet"}).quiet);
}

std::string ReadText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) ADD_FAILURE() << "cannot read " << path;
  return {std::istreambuf_iterator<char>(file), {}};
}

// One option as a document lists it: "-n, --bits N", and its default ("" for none).
struct Listed {
  std::string synopsis;
  std::string defaultValue;
  std::string meaning;  // the README's only
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& listed) {
  return out << "{" << listed.synopsis << " | " << listed.meaning << " | " << listed.defaultValue
             << "}";
}

std::vector<Listed> FromTable(bool withMeaning) {
  std::vector<Listed> rows;
  for (const OptionRow& row : OptionTable())
    rows.push_back({OptionSynopsis(row), row.defaultValue ? row.defaultValue : "",
                    withMeaning ? row.meaning : ""});
  return rows;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

// The `.TP` entries of the manual page's OPTIONS and TRANSFORMS: the tag line as plain text,
// and the default from the entry's "Default: X." line.
std::vector<Listed> FromManualPage(const std::string& manual) {
  std::vector<Listed> listed;
  bool inOptions = false;
  const std::vector<std::string> lines = Lines(manual);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(".SH", 0) == 0)
      inOptions = lines[i] == ".SH OPTIONS" || lines[i] == ".SH TRANSFORMS";
    if (!inOptions || lines[i] != ".TP" || i + 1 >= lines.size()) continue;
    std::string tag = lines[++i];
    tag = tag.substr(tag.find(' ') + 1);  // the macro
    for (const char* font : {"\\fI", "\\fR", "\\fB", "\""}) tag = Replaced(tag, font, "");
    tag = Replaced(tag, "\\-", "-");
    std::string synopsis;
    for (std::size_t at = 0; at < tag.size();) {
      const std::size_t end = std::min(tag.find(' ', at), tag.size());
      const std::string word = tag.substr(at, end - at);
      if (word == ",")
        synopsis += ",";
      else if (!word.empty())
        synopsis += (synopsis.empty() ? "" : " ") + word;
      at = end + 1;
    }
    Listed entry{synopsis, "", ""};
    for (std::size_t j = i + 1; j < lines.size() && lines[j] != ".TP" && lines[j].rfind(".SH", 0);
         ++j) {
      const std::string& line = lines[j];
      if (line.rfind("Default: ", 0) == 0 && line.back() == '.')
        entry.defaultValue = line.substr(9, line.size() - 10);
    }
    listed.push_back(entry);
  }
  return listed;
}

// The rows of the README's table headed "| option | meaning | default |", without the
// backticks and with "\|" read as "|".
std::vector<Listed> FromReadme(const std::string& readme) {
  std::vector<Listed> listed;
  const std::vector<std::string> lines = Lines(readme);
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != "| option | meaning | default |") ++i;
  EXPECT_LT(i, lines.size()) << "the README has no option table";
  for (i += 2; i < lines.size() && lines[i].rfind("| ", 0) == 0; ++i) {
    std::vector<std::string> cells;
    std::string cell;
    const std::string& line = lines[i];
    for (std::size_t c = 1; c < line.size(); ++c) {
      if (line[c] == '\\' && c + 1 < line.size() && line[c + 1] == '|') {
        cell += '|';
        ++c;
      } else if (line[c] == '|') {
        cells.push_back(cell);
        cell.clear();
      } else if (line[c] != '`') {
        cell += line[c];
      }
    }
    for (std::string& text : cells) {
      while (!text.empty() && text.front() == ' ') text.erase(0, 1);
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    EXPECT_EQ(cells.size(), 3u) << line;
    cells.resize(3);
    listed.push_back({cells[0], cells[2], cells[1]});
  }
  return listed;
}

// The manual page and the README list the options of the table, in its order, with its
// names, arguments and defaults (the README with its meanings too), so none of them can drift.
TEST(OptionTable, ManualPageAndReadmeListTheSameOptions) {
  EXPECT_EQ(FromManualPage(ReadText(CD_MANUAL_PAGE)), FromTable(false));
  EXPECT_EQ(FromReadme(ReadText(CD_README)), FromTable(true));
}

TEST(OptionTable, HelpListsEveryRowWithinEightyColumns) {
  const std::string help = HelpText();
  for (const OptionRow& row : OptionTable())
    EXPECT_NE(help.find(HelpLines(row)), std::string::npos) << row.name;
  for (const std::string& line : Lines(help)) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(HelpLines(OptionNamed("--max-words")),
            "      --max-words K     the most words the search may keep, 1 to 67108864\n"
            "                        (2^26) (default: 16384)\n");
  // A name too long for its column puts the meaning on a line of its own.
  const OptionRow longName{"--a-rather-long-option", 'x', "VALUE", "meaning", nullptr};
  EXPECT_EQ(HelpLines(longName),
            "  -x, --a-rather-long-option VALUE\n"
            "                        meaning\n");
}

TEST(OptionTable, NamesAreUnique) {
  const auto rows = OptionTable();
  for (std::size_t a = 0; a < rows.size(); ++a) {
    EXPECT_EQ(FindOption(rows[a].name), &rows[a]) << rows[a].name;
    if (rows[a].shortName != 0)
      EXPECT_EQ(FindOption(std::string("-") + rows[a].shortName), &rows[a]) << rows[a].name;
  }
  EXPECT_THROW(OptionNamed("--no-such-option"), std::logic_error);
  EXPECT_THROW(OptionNamed("-n"), std::logic_error);  // the long name only
}

// What the table promises about --threads is what the parser takes, and the manual page names
// every exit code the program has.
TEST(Options, RangesAndExitCodesAgreeWithTheParser) {
  const std::string range = "1 to " + std::to_string(MaxSearchThreads);
  EXPECT_EQ(
      ParseOptions({"-n", "8", "-d", "4", "--threads", std::to_string(MaxSearchThreads)}).threads,
      MaxSearchThreads);
  EXPECT_THROW(
      ParseOptions({"-n", "8", "-d", "4", "--threads", std::to_string(MaxSearchThreads + 1)}),
      UsageError);
  EXPECT_NE(std::string(OptionNamed("--threads").meaning).find(range + ";"), std::string::npos);

  const std::string manual = ReadText(CD_MANUAL_PAGE);
  EXPECT_NE(manual.find("threads, " + range + ".\n"), std::string::npos);
  const std::size_t exitStatus = manual.find(".SH EXIT STATUS\n");
  ASSERT_NE(exitStatus, std::string::npos);
  const std::string section =
      manual.substr(exitStatus, manual.find(".SH", exitStatus + 1) - exitStatus);
  for (int code : {0, 1, 2, 3, 130})
    EXPECT_NE(section.find(".TP\n.B " + std::to_string(code) + "\n"), std::string::npos) << code;
}

}  // namespace
}  // namespace cdist::cli
