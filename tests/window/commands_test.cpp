// @brief The transform commands through a recording prompt, and the save command through the
// save dialog's hook: what the user is asked, what each answer does to the code, and what is
// written.
#include "ui/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "codeops/listing.h"
#include "codeops/transforms.h"
#include "platform/savedialog.h"
#include "search/codetable.h"
#include "search/exception.h"
#include "temporaryfolder.h"

namespace cdist::ui {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::uint32_t>;

// What one prompt showed. The initial text is the one proposed to the user, copied before the
// answer overwrites it.
struct Prompt {
  std::string caption;
  std::string prompt;
  std::string initial;
};

// Plays the user at the prompts: each answer is typed and confirmed, or nullopt to cancel.
class FakeQuery {
 public:
  // Answers are used up in order, one per prompt, and nullopt uses up its place as well.
  explicit FakeQuery(std::vector<std::optional<std::string>> answers)
      : answers_(std::move(answers)) {}

  // The returned function refers to this object, which must outlive it. Functions from several
  // calls share the same position in the answers, so one FakeQuery can serve a row of commands.
  QueryFunction Function() {
    return [this](const std::string& caption, const std::string& prompt, std::string& text) {
      prompts.push_back({caption, prompt, text});
      // Running out of answers acts as a cancel. The prompt has been recorded by then, so a
      // command that asks too often is caught by the count of prompts.
      if (next_ >= answers_.size()) return false;
      const std::optional<std::string>& answer = answers_[next_++];
      if (!answer) return false;
      text = *answer;
      return true;
    };
  }

  std::vector<Prompt> prompts;

 private:
  std::vector<std::optional<std::string>> answers_;
  std::size_t next_ = 0;
};

// Sets the count and the words directly, in the given order and without a bounds check, so the
// list must fit the table.
std::unique_ptr<CodeTable> MakeTable(std::uint32_t width, const Words& words) {
  auto table = std::make_unique<CodeTable>();
  table->width = width;
  table->count = static_cast<std::uint32_t>(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) table->words[i] = words[i];
  return table;
}

// Copies just the words in use, so one comparison covers their count, order and values.
Words WordsOf(const CodeTable& table) { return {table.words, table.words + table.count}; }

// The message of the Exception that action throws; nullopt when it throws none.
std::optional<std::string> Refusal(const std::function<void()>& action) {
  // Another type of exception is not caught and fails the test, so a refusal cannot be confused
  // with some other error.
  try {
    action();
  } catch (const Exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

// Steps the generator without using its numbers. The product wraps modulo 2^32: from 0 the seeds
// are 1, then 134775814. Comparing RandomSeed with the result shows how many draws a command made.
std::uint32_t SeedAfterDraws(std::uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

// Held as an optional so that it compares directly with what Refusal returns and can stand beside
// nullopt in a conditional expression.
const std::optional<std::string> Illegal{"Illegal number"};

class Commands : public ::testing::Test {
 protected:
  // The seed is a global that outlasts a test. Without the reset, the expected swaps would depend
  // on which tests ran before.
  void SetUp() override { RandomSeed = 0; }
};

// One typed answer and its outcome. For a refused answer the words after equal the words before.
struct XorCase {
  const char* name;
  std::uint32_t width;
  Words words;
  const char* typed;
  const char* prompt;
  bool legal;
  Words after;
};

// TEST_P needs a class with a parameter, while the plain tests use Commands itself. Deriving from
// both keeps the reset of the seed.
class XorCommandCases : public Commands, public ::testing::WithParamInterface<XorCase> {};

TEST_P(XorCommandCases, AsksThenXorsOrRefuses) {
  const XorCase& c = GetParam();
  auto table = MakeTable(c.width, c.words);
  FakeQuery query({c.typed});
  bool changed = false;
  const auto refusal = Refusal([&] { changed = XorCommand(*table, query.Function()); });
  // An assertion that stops the test, because the next lines index the first prompt. The count of
  // one also shows that an illegal number is not asked for again.
  ASSERT_EQ(query.prompts.size(), 1u);
  EXPECT_EQ(query.prompts[0].caption, "XOR Operation..");
  EXPECT_EQ(query.prompts[0].prompt, c.prompt);
  EXPECT_EQ(query.prompts[0].initial, "$1");
  EXPECT_EQ(refusal, c.legal ? std::nullopt : Illegal);
  // The flag stays false after a refusal, since the exception leaves before the assignment.
  EXPECT_EQ(changed, c.legal);
  EXPECT_EQ(WordsOf(*table), c.after);
}

const Words Example{0, 15, 51};
const Words Wide{0, 0x80000000u};
// Wide with each bit flipped: 0 becomes 0xFFFFFFFF and 0x80000000 becomes 0x7FFFFFFF.
const Words Inverted{0xFFFFFFFFu, 0x7FFFFFFFu};
constexpr char Prompt8[] = "Enter number (1-255):";
constexpr char Prompt32[] = "Enter number (1-4294967295):";

// Reading stops at the first character that is no digit: "12abc" counts as 12 and turns 0, 15, 51
// into 12, 3, 63. Whether -1 is legal depends on N: at 32 bits it stands for 4294967295, the top
// of the range, while at 8 bits it lies outside 1 to 255. Before the first search N is 0 and the
// range 1 to 0 is empty, so each number tried is refused.
INSTANTIATE_TEST_SUITE_P(
    Commands, XorCommandCases,
    ::testing::Values(
        XorCase{"N8Hex", 8, Example, "$FF", Prompt8, true, {255, 240, 204}},
        XorCase{"N8LowerHex", 8, Example, "$ff", Prompt8, true, {255, 240, 204}},
        XorCase{"N8Decimal", 8, Example, "255", Prompt8, true, {255, 240, 204}},
        XorCase{"N8TwoDollars", 8, Example, "$$1", Prompt8, true, {1, 14, 50}},
        XorCase{"N8DigitsThenLetters", 8, Example, "12abc", Prompt8, true, {12, 3, 63}},
        XorCase{"N8AsProposed", 8, Example, "$1", Prompt8, true, {1, 14, 50}},
        XorCase{"N8RefusesHex100", 8, Example, "$100", Prompt8, false, Example},
        XorCase{"N8Refuses256", 8, Example, "256", Prompt8, false, Example},
        XorCase{"N8Refuses0", 8, Example, "0", Prompt8, false, Example},
        XorCase{"N8RefusesDollarAlone", 8, Example, "$", Prompt8, false, Example},
        XorCase{"N8RefusesMinus1", 8, Example, "-1", Prompt8, false, Example},
        XorCase{"N8RefusesBlank5", 8, Example, " 5", Prompt8, false, Example},
        XorCase{"N8RefusesEmpty", 8, Example, "", Prompt8, false, Example},
        XorCase{"N8RefusesLetters", 8, Example, "abc", Prompt8, false, Example},
        XorCase{"N32Hex", 32, Wide, "$FFFFFFFF", Prompt32, true, Inverted},
        XorCase{"N32Minus1", 32, Wide, "-1", Prompt32, true, Inverted},
        XorCase{"N32Decimal", 32, Wide, "4294967295", Prompt32, true, Inverted},
        XorCase{"N32LastEightHexDigits", 32, Wide, "$1FFFFFFFF", Prompt32, true, Inverted},
        XorCase{"N32Refuses4294967296", 32, Wide, "4294967296", Prompt32, false, Wide},
        XorCase{"BeforeTheFirstSearchRefuses1", 0, {}, "1", "Enter number (1-0):", false, {}},
        XorCase{"BeforeTheFirstSearchRefusesHex1", 0, {}, "$1", "Enter number (1-0):", false, {}},
        XorCase{"BeforeTheFirstSearchRefusesMinus1", 0, {}, "-1", "Enter number (1-0):", false,
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The iterations are given apart from the typed text, because they also determine the expected
// seed.
struct RandomSwapCase {
  const char* name;
  std::uint32_t width;
  Words words;
  const char* typed;
  int iterations;  // 0: refused
  Words after;
};

class RandomSwapCommandCases : public Commands,
                               public ::testing::WithParamInterface<RandomSwapCase> {};

TEST_P(RandomSwapCommandCases, AsksThenSwapsOrRefuses) {
  const RandomSwapCase& c = GetParam();
  auto table = MakeTable(c.width, c.words);
  FakeQuery query({c.typed});
  bool changed = false;
  const auto refusal = Refusal([&] { changed = RandomSwapCommand(*table, query.Function()); });
  ASSERT_EQ(query.prompts.size(), 1u);
  EXPECT_EQ(query.prompts[0].caption, "Random bit swapping..");
  EXPECT_EQ(query.prompts[0].prompt, "Enter number of interations (1-10000)");
  EXPECT_EQ(query.prompts[0].initial, "100");
  const bool legal = c.iterations > 0;
  EXPECT_EQ(refusal, legal ? std::nullopt : Illegal);
  EXPECT_EQ(changed, legal);
  // Two draws per iteration, also with nothing to swap; none when refused.
  EXPECT_EQ(RandomSeed, SeedAfterDraws(0, 2 * c.iterations));
  // For the word 64 (bit 6) at N = 8, three iterations go: (0, 0) changes nothing, (6, 1) moves
  // the bit to position 1, and (2, 5) finds both bits clear, which leaves 2.
  EXPECT_EQ(WordsOf(*table), c.after);
}

// N = 8 draws (0, 0), (6, 1), (2, 5), ...; N = 32 draws (0, 1), (27, 6), (8, 21), ...
INSTANTIATE_TEST_SUITE_P(
    Commands, RandomSwapCommandCases,
    ::testing::Values(RandomSwapCase{"N8OneIteration", 8, {64}, "1", 1, {64}},
                      RandomSwapCase{"N8ThreeIterations", 8, {64}, "3", 3, {2}},
                      RandomSwapCase{"N8TenThousandNoWords", 8, {}, "10000", 10000, {}},
                      RandomSwapCase{"N32ThreeIterations", 32, {1u << 27, 1}, "3", 3, {64, 2}},
                      RandomSwapCase{"Refuses10001", 8, {64}, "10001", 0, {64}},
                      RandomSwapCase{"Refuses0", 8, {64}, "0", 0, {64}},
                      RandomSwapCase{"RefusesMinus5", 8, {64}, "-5", 0, {64}},
                      RandomSwapCase{"RefusesLetters", 8, {64}, "abc", 0, {64}},
                      RandomSwapCase{"RefusesEmpty", 8, {64}, "", 0, {64}},
                      RandomSwapCase{"BeforeTheFirstSearch", 0, {}, "5", 5, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The generator goes on from one command to the next; it is not started afresh.
TEST_F(Commands, ASecondRandomSwapContinuesTheSequence) {
  auto table = MakeTable(8, {64});
  // One query object for all three commands: 1 + 2 + 3 = 6 iterations in total.
  FakeQuery query({"1", "2", "3"});
  EXPECT_TRUE(RandomSwapCommand(*table, query.Function()));  // (0, 0)
  EXPECT_EQ(WordsOf(*table), Words{64});
  EXPECT_TRUE(RandomSwapCommand(*table, query.Function()));  // (6, 1), (2, 5)
  EXPECT_EQ(WordsOf(*table), Words{2});
  // The word 2 has bit 1 set. The swaps move that bit to position 2, then 3, then 0, so the word
  // goes 4, 8, 1.
  EXPECT_TRUE(RandomSwapCommand(*table, query.Function()));  // (2, 1), (2, 3), (0, 3)
  EXPECT_EQ(WordsOf(*table), Words{1});
  // Six iterations with two draws each.
  EXPECT_EQ(RandomSeed, SeedAfterDraws(0, 12));
}

// The highest bit number is kept as text because it is checked as part of the prompt. The prompts
// field tells whether the second question is reached.
struct SwapCase {
  const char* name;
  std::uint32_t width;
  Words words;
  const char* first;
  const char* second;
  const char* highest;
  bool legal;
  std::size_t prompts;
  Words after;
};

class SwapCommandCases : public Commands, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapCommandCases, AsksTwiceThenSwapsOrRefuses) {
  const SwapCase& c = GetParam();
  auto table = MakeTable(c.width, c.words);
  // Both answers are supplied even where the first is illegal, so a second prompt that should not
  // appear would be answered and counted.
  FakeQuery query({c.first, c.second});
  bool changed = false;
  const auto refusal = Refusal([&] { changed = SwapCommand(*table, query.Function()); });
  // Has to stop the test on a mismatch, as the loop indexes that many recorded prompts.
  ASSERT_EQ(query.prompts.size(), c.prompts);
  const char* ordinals[] = {"1st", "2nd"};
  for (std::size_t i = 0; i < c.prompts; ++i) {
    EXPECT_EQ(query.prompts[i].caption, "Swap two bits..");
    EXPECT_EQ(query.prompts[i].prompt, std::string("Enter ") + ordinals[i] + " bit number (0-" +
                                           c.highest + "):");
    EXPECT_EQ(query.prompts[i].initial, "0");  // not the first answer
  }
  EXPECT_EQ(refusal, c.legal ? std::nullopt : Illegal);
  EXPECT_EQ(changed, c.legal);
  EXPECT_EQ(WordsOf(*table), c.after);
}

// The four words cover each combination of bits 0 and 3: only bit 0 (1), bit 0 with bit 2 as a
// bystander (5), both (9) and neither (6). Swapping gives 8, 12, 9 and 6; words with two equal
// bits stay as they are.
const Words SwapCode{1, 5, 9, 6};

// Each number is checked as soon as it is entered, so an illegal first one ends the command after
// one prompt. At N = 0 the highest bit shown is -1, yet 5 and -1 are accepted; with no words in
// the table nothing changes.
INSTANTIATE_TEST_SUITE_P(
    Commands, SwapCommandCases,
    ::testing::Values(
        SwapCase{"N8Bits0And3", 8, SwapCode, "0", "3", "7", true, 2, {8, 12, 9, 6}},
        SwapCase{"N8Bits7And0", 8, SwapCode, "7", "0", "7", true, 2, {128, 132, 136, 6}},
        SwapCase{"N8TheSameBitTwice", 8, SwapCode, "3", "3", "7", true, 2, SwapCode},
        SwapCase{"N8First8NoSecondPrompt", 8, SwapCode, "8", "0", "7", false, 1, SwapCode},
        SwapCase{"N8FirstMinus1", 8, SwapCode, "-1", "0", "7", false, 1, SwapCode},
        SwapCase{"N8Second8", 8, SwapCode, "0", "8", "7", false, 2, SwapCode},
        SwapCase{"N8SecondMinus1", 8, SwapCode, "0", "-1", "7", false, 2, SwapCode},
        SwapCase{"N32Bits31And0", 32, {1, 0x80000000u}, "31", "0", "31", true, 2,
                 {0x80000000u, 1}},
        SwapCase{"N32First32", 32, {1}, "32", "0", "31", false, 1, {1}},
        SwapCase{"BeforeTheFirstSearchAnyNumber", 0, {}, "5", "-1", "-1", true, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A cancel is reported by returning false, not by an exception as for an illegal number. Each
// block has its own table and query, so no answer carries over.
TEST_F(Commands, CancelChangesNothing) {
  {
    auto table = MakeTable(8, SwapCode);
    FakeQuery query({std::nullopt});
    EXPECT_FALSE(XorCommand(*table, query.Function()));
    EXPECT_EQ(WordsOf(*table), SwapCode);
  }
  {
    auto table = MakeTable(8, SwapCode);
    FakeQuery query({std::nullopt});
    EXPECT_FALSE(RandomSwapCommand(*table, query.Function()));
    // No number may be drawn before the user confirms, or a cancelled command would alter later
    // random swaps.
    EXPECT_EQ(RandomSeed, 0u);
  }
  {
    auto table = MakeTable(8, SwapCode);
    FakeQuery query({std::nullopt});
    EXPECT_FALSE(SwapCommand(*table, query.Function()));
    EXPECT_EQ(query.prompts.size(), 1u);
  }
  {
    auto table = MakeTable(8, SwapCode);
    // The first number is legal, so the cancel comes at the second prompt, when one half of the
    // input is already accepted.
    FakeQuery query({"0", std::nullopt});
    EXPECT_FALSE(SwapCommand(*table, query.Function()));
    EXPECT_EQ(query.prompts.size(), 2u);
    EXPECT_EQ(WordsOf(*table), SwapCode);
  }
}

TEST_F(Commands, SortOrdersUnsignedAndAlwaysRefreshes) {
  // The second case tells unsigned from signed order: read as signed, 0x80000000 and 0xFFFFFFFF
  // would come before 0.
  const std::vector<std::pair<Words, Words>> cases{
      {{51, 0, 15}, {0, 15, 51}},
      {{0x80000000u, 1, 0xFFFFFFFFu, 0}, {0, 1, 0x80000000u, 0xFFFFFFFFu}},
      {{7}, {7}},
      {{}, {}},
  };
  for (const auto& [words, after] : cases) {
    auto table = MakeTable(32, words);
    EXPECT_TRUE(SortCommand(*table));  // the listing is refreshed in every case
    EXPECT_EQ(WordsOf(*table), after);
  }
}

// Answers the save dialog: records what it opened with, then confirms the given name and type
// or cancels (after changing the arguments, which must not stick).
class FakeSaveDialog {
 public:
  // Serves both as a scripted reply and as a record of what the dialog offered; in a record,
  // confirm is just filled with true.
  struct Answer {
    bool confirm;
    std::string name;
    int type;
  };
  // The hook is global and refers to this object, so the object has to live through each save that
  // uses it, and two of them cannot be active at once.
  explicit FakeSaveDialog(std::vector<Answer> answers) : answers_(std::move(answers)) {
    platform::SetSaveDialogHook([this](std::string& name, int& type) {
      // Recorded before the reply overwrites both arguments.
      offered.push_back({true, name, type});
      if (next_ >= answers_.size()) return false;
      const Answer& answer = answers_[next_++];
      name = answer.name;
      type = answer.type;
      return answer.confirm;
    });
  }
  // Without this the hook would keep pointing at a destroyed object, and the next test to open a
  // dialog would call it.
  ~FakeSaveDialog() { platform::SetSaveDialogHook(nullptr); }

  std::vector<Answer> offered;

 private:
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
};

// Each line ends in CR LF, the last one included.
const std::string Example8Text =
    "  0 = $00 = 0b00000000\r\n 15 = $0F = 0b00001111\r\n 51 = $33 = 0b00110011\r\n";
// Four bytes per word, lowest byte first, even for 8-bit words: 15 becomes 0F 00 00 00. The length
// is given because the text contains zero bytes and would otherwise end at the first.
const std::string Example8Binary{"\0\0\0\0\x0f\0\0\0\x33\0\0\0", 12};

// Type 1 is the text listing and type 2 the binary form.
struct FormatCase {
  const char* name;
  std::uint32_t width;
  Words words;
  int type;
  std::string bytes;
};

class SaveFormats : public Commands, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SaveFormats, WriteTheChosenTypeUnderTheNameAsGiven) {
  const FormatCase& c = GetParam();
  test::TemporaryFolder dir;
  const fs::path path = dir.path / "code";  // no extension, and none is added
  auto table = MakeTable(c.width, c.words);
  FakeSaveDialog dialog({{true, path.string(), c.type}});
  platform::SaveDialog saveDialog;
  SaveCommand(saveDialog, ListingLines(*table), *table);
  EXPECT_EQ(test::ReadAll(path), c.bytes);
  // The chosen name must be the sole entry, so a temporary file left by the save would fail here.
  EXPECT_EQ(test::Entries(dir.path), (std::set<std::string>{"code"}));
}

// An empty code still creates its file, with no bytes in it. A type other than the two known ones
// does the same even when there are words, and is not refused.
INSTANTIATE_TEST_SUITE_P(
    Commands, SaveFormats,
    ::testing::Values(FormatCase{"TextN8", 8, {0, 15, 51}, 1, Example8Text},
                      FormatCase{"BinaryN8", 8, {0, 15, 51}, 2, Example8Binary},
                      FormatCase{"BinaryN32", 32, {0x80000000u}, 2, {"\0\0\0\x80", 4}},
                      FormatCase{"TextEmptyCode", 8, {}, 1, ""},
                      FormatCase{"BinaryEmptyCode", 8, {}, 2, ""},
                      FormatCase{"UnknownTypeEmptyFile", 8, {0, 15, 51}, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, SaveRemembersNameAndType) {
  test::TemporaryFolder dir;
  const std::string first = (dir.path / "first.bin").string();
  const std::string other = (dir.path / "other.txt").string();
  auto table = MakeTable(8, {0, 15, 51});
  const auto lines = ListingLines(*table);
  // The middle answer changes name and type and then cancels, so the third opening shows whether
  // those values were wrongly kept.
  FakeSaveDialog fake({{true, first, 2}, {false, other, 1}, {true, first, 2}});
  platform::SaveDialog dialog;
  // Zero means not used yet; the dialog nevertheless opens with type 1, as checked below.
  EXPECT_EQ(dialog.FilterIndex(), 0);
  SaveCommand(dialog, lines, *table);
  SaveCommand(dialog, lines, *table);  // cancelled
  SaveCommand(dialog, lines, *table);
  ASSERT_EQ(fake.offered.size(), 3u);
  EXPECT_EQ(fake.offered[0].name, "");
  EXPECT_EQ(fake.offered[0].type, 1);  // the first type before the first use
  EXPECT_EQ(fake.offered[1].name, first);
  EXPECT_EQ(fake.offered[1].type, 2);
  EXPECT_EQ(fake.offered[2].name, first);  // the cancelled use changed nothing
  EXPECT_EQ(fake.offered[2].type, 2);
  EXPECT_EQ(dialog.FileName(), first);
  EXPECT_EQ(dialog.FilterIndex(), 2);
  EXPECT_FALSE(fs::exists(other));
  EXPECT_EQ(test::ReadAll(first), Example8Binary);
}

TEST_F(Commands, SaveOverwritesALongerFile) {
  test::TemporaryFolder dir;
  const fs::path path = dir.path / "code.txt";
  // Much longer than the 72 bytes written over it (three lines of 24), so a leftover tail of the
  // old content would be noticed.
  test::WriteAll(path, std::string(1000, 'x'));
  auto table = MakeTable(8, {0, 15, 51});
  FakeSaveDialog fake({{true, path.string(), 1}});
  platform::SaveDialog dialog;
  SaveCommand(dialog, ListingLines(*table), *table);
  EXPECT_EQ(test::ReadAll(path), Example8Text);
}

// Fails for root too: permission bits would not stop it. (The file-size limit while writing is
// a case of the safe save's own tests.)
TEST_F(Commands, SaveFailureIsReportedAndLeavesNothingBehind) {
  // Three ways to fail: the parent folder is missing, the parent is a plain file, and the target
  // is itself a folder with something in it.
  for (const char* relative : {"missing/code.txt", "plain/code.txt", "folder"}) {
    SCOPED_TRACE(relative);
    test::TemporaryFolder dir;
    test::WriteAll(dir.path / "plain", "plain");
    fs::create_directories(dir.path / "folder" / "inside");
    // Taken after the set-up, so the comparison at the end sees just what the save did.
    const std::set<std::string> before = test::Entries(dir.path);
    const std::string path = (dir.path / relative).string();

    auto table = MakeTable(8, {0, 15, 51});
    FakeSaveDialog fake({{true, path, 1}});
    platform::SaveDialog dialog;
    const auto refusal = Refusal([&] { SaveCommand(dialog, ListingLines(*table), *table); });
    // Stops the test here, since the next line reads the message.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find(path), std::string::npos) << *refusal;
    EXPECT_EQ(test::Entries(dir.path), before);
    EXPECT_TRUE(fs::is_directory(dir.path / "folder" / "inside"));
  }
}

TEST_F(Commands, CancelledSaveWritesNothing) {
  test::TemporaryFolder dir;
  auto table = MakeTable(8, {0, 15, 51});
  // The reply fills in a usable name before cancelling, so a command that ignored the cancel would
  // leave a file to be found.
  FakeSaveDialog fake({{false, (dir.path / "code.txt").string(), 1}});
  platform::SaveDialog dialog;
  SaveCommand(dialog, ListingLines(*table), *table);
  EXPECT_TRUE(test::Entries(dir.path).empty());
}

}  // namespace
}  // namespace cdist::ui
