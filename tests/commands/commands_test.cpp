// @brief The transform commands through a recording prompt, and the save command through the
// save dialog's hook.
#include "ui/commands.h"

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codeops/listing.h"
#include "codeops/transforms.h"
#include "platform/savedialog.h"
#include "search/codetable.h"
#include "search/exception.h"

using cdist::CodeTable;
namespace ui = cdist::ui;
namespace platform = cdist::platform;

using Words = QList<uint>;

namespace {

struct Prompt {
  std::string caption;
  std::string prompt;
  std::string initial;
};

// Plays the user at the prompts: each answer is typed and confirmed, or nullopt to cancel.
class FakeQuery {
 public:
  explicit FakeQuery(std::vector<std::optional<std::string>> answers)
      : answers_(std::move(answers)) {}

  // The returned function keeps a pointer to this object, so the FakeQuery must outlive it and
  // must not be moved meanwhile.
  ui::QueryFunction Function() {
    return [this](const std::string& caption, const std::string& prompt, std::string& text) {
      // Recorded before the answer overwrites text, so initial holds the command's proposal, and a
      // cancelled prompt is counted too.
      prompts.push_back({caption, prompt, text});
      // A prompt beyond the script is cancelled, and prompts then holds more entries than the test
      // expects.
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

// The words are stored as given, neither masked to the width nor sorted, so a row must supply
// words that fit its width.
std::unique_ptr<CodeTable> MakeTable(uint width, const Words& words) {
  auto table = std::make_unique<CodeTable>();
  table->width = width;
  table->count = static_cast<std::uint32_t>(words.size());
  for (qsizetype i = 0; i < words.size(); ++i) table->words[i] = words[i];
  return table;
}

Words WordsOf(const CodeTable& table) {
  Words words;
  for (std::uint32_t i = 0; i < table.count; ++i) words.append(table.words[i]);
  return words;
}

// The message of the Exception that action throws; nullopt when it throws none.
std::optional<std::string> Refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const cdist::Exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

// Repeats the generator's step once per draw, wrapping modulo 2^32. From seed 0 one draw gives 1
// and two give 134775814. The tests use it to count draws from the final seed alone.
std::uint32_t SeedAfterDraws(std::uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

// The marker keeps a file that was never written apart from an empty one, which some saves are
// expected to produce.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed check here returns from this helper only: the test is marked as failed, but its
  // caller runs on.
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Answers the save dialog: records what it opened with, then confirms the given name and type
// or cancels (after changing the arguments, which must not stick).
class FakeSaveDialog {
 public:
  // Serves both as a scripted answer and as a record of what the dialog opened with; in a record
  // confirm is always true and says nothing.
  struct Answer {
    bool confirm;
    QString name;
    int type;
  };
  explicit FakeSaveDialog(std::vector<Answer> answers) : answers_(std::move(answers)) {
    // The hook is one global setting that points at this object, so only one FakeSaveDialog can be
    // in use at a time, and it has to exist before the command runs.
    platform::SetSaveDialogHook([this](std::string& name, int& type) {
      offered.push_back({true, QString::fromStdString(name), type});
      if (next_ >= answers_.size()) return false;
      const Answer& answer = answers_[next_++];
      name = answer.name.toStdString();
      type = answer.type;
      return answer.confirm;
    });
  }
  // Without this the next save dialog would call into a destroyed object.
  ~FakeSaveDialog() { platform::SetSaveDialogHook(nullptr); }

  std::vector<Answer> offered;

 private:
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
};

// Each line is 24 bytes with its CR LF, 72 bytes in all.
const QByteArray Example8Text =
    "  0 = $00 = 0b00000000\r\n 15 = $0F = 0b00001111\r\n 51 = $33 = 0b00110011\r\n";
// Each word takes four bytes, lowest first, whatever the width: 15 becomes 0f 00 00 00.
const QByteArray Example8Binary = QByteArray::fromHex("000000000f00000033000000");

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The Q_OBJECT macro in a source file is why the generated moc file is
// included at the end.
class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each row, not just once per slot, so the expected draws can start from seed 0
  // everywhere.
  void init() { cdist::RandomSeed = 0; }

  void xorCommand_data() {
    QTest::addColumn<uint>("width");
    QTest::addColumn<Words>("words");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<Words>("after");
    const Words example{0, 15, 51};
    const QString prompt8 = "Enter number (1-255):";
    QTest::newRow("N=8 $FF") << 8u << example << "$FF" << prompt8 << true << Words{255, 240, 204};
    QTest::newRow("N=8 $ff") << 8u << example << "$ff" << prompt8 << true << Words{255, 240, 204};
    QTest::newRow("N=8 255") << 8u << example << "255" << prompt8 << true << Words{255, 240, 204};
    QTest::newRow("N=8 $$1") << 8u << example << "$$1" << prompt8 << true << Words{1, 14, 50};
    // The digits before the first letter count: 12 turns 0, 15 and 51 into 12, 3 and 63.
    QTest::newRow("N=8 12abc") << 8u << example << "12abc" << prompt8 << true << Words{12, 3, 63};
    QTest::newRow("N=8 $1 as proposed")
        << 8u << example << "$1" << prompt8 << true << Words{1, 14, 50};
    // $100 and 256 are the first value above the range in both notations. Each refused row expects
    // its words back unchanged.
    for (const char* refused : {"$100", "256", "0", "$", "-1", " 5", "", "abc"})
      QTest::addRow("N=8 refuses \"%s\"", refused)
          << 8u << example << refused << prompt8 << false << example;
    const Words wide{0, 0x80000000u};
    const QString prompt32 = "Enter number (1-4294967295):";
    const Words inverted{0xFFFFFFFFu, 0x7FFFFFFFu};
    QTest::newRow("N=32 $FFFFFFFF") << 32u << wide << "$FFFFFFFF" << prompt32 << true << inverted;
    // Taken as 32 unsigned bits, -1 is 4294967295: the top of the range here, but far above 255
    // for N=8, where it is refused.
    QTest::newRow("N=32 -1") << 32u << wide << "-1" << prompt32 << true << inverted;
    QTest::newRow("N=32 4294967295") << 32u << wide << "4294967295" << prompt32 << true << inverted;
    QTest::newRow("N=32 last eight hex digits")
        << 32u << wide << "$1FFFFFFFF" << prompt32 << true << inverted;
    // Hex input drops digits beyond the last eight, but decimal input does not wrap around: one
    // above the maximum is refused.
    QTest::newRow("N=32 refuses 4294967296")
        << 32u << wide << "4294967296" << prompt32 << false << wide;
    // Width 0 stands for the state before a search. The range 1-0 is empty, so even the proposed
    // $1 is refused.
    for (const char* refused : {"1", "$1", "-1"})
      QTest::addRow("before the first search refuses \"%s\"", refused)
          << 0u << Words{} << refused << "Enter number (1-0):" << false << Words{};
  }
  void xorCommand() {
    QFETCH(uint, width);
    QFETCH(Words, words);
    QFETCH(QString, typed);
    QFETCH(QString, prompt);
    QFETCH(bool, legal);
    QFETCH(Words, after);
    auto table = MakeTable(width, words);
    FakeQuery query({typed.toStdString()});
    // If the command throws, the assignment below never happens and this false is what gets
    // compared.
    bool changed = false;
    const auto refusal = Refusal([&] { changed = ui::XorCommand(*table, query.Function()); });
    // The count is checked first, as a failed QCOMPARE leaves the slot before prompts[0] is read.
    QCOMPARE(query.prompts.size(), std::size_t(1));
    QCOMPARE(query.prompts[0].caption, std::string("XOR Operation.."));
    QCOMPARE(QString::fromStdString(query.prompts[0].prompt), prompt);
    QCOMPARE(query.prompts[0].initial, std::string("$1"));
    QCOMPARE(refusal, legal ? std::nullopt : std::optional<std::string>("Illegal number"));
    QCOMPARE(changed, legal);
    QCOMPARE(WordsOf(*table), after);
  }

  void randomSwapCommand_data() {
    QTest::addColumn<uint>("width");
    QTest::addColumn<Words>("words");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<Words>("after");
    // N = 8 draws (0, 0), (6, 1), (2, 5), ...; N = 32 draws (0, 1), (27, 6), (8, 21), ...
    QTest::newRow("N=8 one iteration") << 8u << Words{64} << "1" << true << Words{64};
    // 64 is bit 6 alone: (0, 0) does nothing, (6, 1) moves it to bit 1, giving 2, and (2, 5) swaps
    // two clear bits.
    QTest::newRow("N=8 three iterations") << 8u << Words{64} << "3" << true << Words{2};
    QTest::newRow("N=8 10000, no words") << 8u << Words{} << "10000" << true << Words{};
    // The first pair turns 1 into 2, the second turns bit 27 into bit 6, which is 64, and the
    // third meets only clear bits.
    QTest::newRow("N=32 three iterations")
        << 32u << Words{1u << 27, 1} << "3" << true << Words{64, 2};
    for (const char* refused : {"10001", "0", "-5", "abc", ""})
      QTest::addRow("refuses \"%s\"", refused) << 8u << Words{64} << refused << false << Words{64};
    // Unlike XOR, the limits do not depend on the width, so the command is accepted with no code
    // at all and still draws ten numbers.
    QTest::newRow("before the first search") << 0u << Words{} << "5" << true << Words{};
  }
  void randomSwapCommand() {
    QFETCH(uint, width);
    QFETCH(Words, words);
    QFETCH(QString, typed);
    QFETCH(bool, legal);
    QFETCH(Words, after);
    auto table = MakeTable(width, words);
    FakeQuery query({typed.toStdString()});
    bool changed = false;
    const auto refusal =
        Refusal([&] { changed = ui::RandomSwapCommand(*table, query.Function()); });
    QCOMPARE(query.prompts.size(), std::size_t(1));
    QCOMPARE(query.prompts[0].caption, std::string("Random bit swapping.."));
    QCOMPARE(query.prompts[0].prompt, std::string("Enter number of interations (1-10000)"));
    QCOMPARE(query.prompts[0].initial, std::string("100"));
    QCOMPARE(refusal, legal ? std::nullopt : std::optional<std::string>("Illegal number"));
    QCOMPARE(changed, legal);
    // Two draws per iteration, also with nothing to swap; none when refused.
    const int iterations = legal ? typed.toInt() : 0;
    // The seed shows what the words cannot: swaps of equal bits and swaps on an empty table have
    // drawn their numbers too.
    QCOMPARE(cdist::RandomSeed, SeedAfterDraws(0, 2 * iterations));
    QCOMPARE(WordsOf(*table), after);
  }

  // The generator goes on from one command to the next; it is not started afresh.
  void secondRandomSwapContinues() {
    auto table = MakeTable(8, {64});
    FakeQuery query({"1", "2", "3"});
    QVERIFY(ui::RandomSwapCommand(*table, query.Function()));  // (0, 0)
    QCOMPARE(WordsOf(*table), Words{64});
    QVERIFY(ui::RandomSwapCommand(*table, query.Function()));  // (6, 1), (2, 5)
    QCOMPARE(WordsOf(*table), Words{2});
    // The word goes from 2 to 4, then to 8, then to 1.
    QVERIFY(ui::RandomSwapCommand(*table, query.Function()));  // (2, 1), (2, 3), (0, 3)
    QCOMPARE(WordsOf(*table), Words{1});
    // One, two and three iterations make six, with two draws each.
    QCOMPARE(cdist::RandomSeed, SeedAfterDraws(0, 12));
  }

  void swapCommand_data() {
    QTest::addColumn<uint>("width");
    QTest::addColumn<Words>("words");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Text, because it is compared inside the prompt: the width less one, which reads -1 when the
    // width is 0.
    QTest::addColumn<QString>("highest");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<Words>("after");
    const Words code{1, 5, 9, 6};
    // Bits 0 and 3 trade places: 1 becomes 8 and 5 becomes 12, while 9 has both set and 6 has
    // neither, so they stay.
    QTest::newRow("N=8 0 and 3") << 8u << code << "0"
                                 << "3"
                                 << "7" << true << 2 << Words{8, 12, 9, 6};
    QTest::newRow("N=8 7 and 0") << 8u << code << "7"
                                 << "0"
                                 << "7" << true << 2 << Words{128, 132, 136, 6};
    QTest::newRow("N=8 the same bit twice") << 8u << code << "3"
                                            << "3"
                                            << "7" << true << 2 << code;
    // The first number is checked before the second is asked for, so one prompt is expected
    // although two answers are ready.
    QTest::newRow("N=8 first 8, no second prompt") << 8u << code << "8"
                                                   << "0"
                                                   << "7" << false << 1 << code;
    QTest::newRow("N=8 first -1") << 8u << code << "-1"
                                  << "0"
                                  << "7" << false << 1 << code;
    QTest::newRow("N=8 second 8") << 8u << code << "0"
                                  << "8"
                                  << "7" << false << 2 << code;
    QTest::newRow("N=8 second -1") << 8u << code << "0"
                                   << "-1"
                                   << "7" << false << 2 << code;
    QTest::newRow("N=32 31 and 0") << 32u << Words{1, 0x80000000u} << "31"
                                   << "0"
                                   << "31" << true << 2 << Words{0x80000000u, 1};
    QTest::newRow("N=32 first 32") << 32u << Words{1} << "32"
                                   << "0"
                                   << "31" << false << 1 << Words{1};
    // With width 0 neither number is refused, not even -1. The table is empty, so no word can
    // change.
    QTest::newRow("before the first search: any number") << 0u << Words{} << "5"
                                                         << "-1"
                                                         << "-1" << true << 2 << Words{};
  }
  void swapCommand() {
    QFETCH(uint, width);
    QFETCH(Words, words);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, highest);
    QFETCH(bool, legal);
    QFETCH(int, prompts);
    QFETCH(Words, after);
    auto table = MakeTable(width, words);
    FakeQuery query({first.toStdString(), second.toStdString()});
    bool changed = false;
    const auto refusal = Refusal([&] { changed = ui::SwapCommand(*table, query.Function()); });
    // Checked before the loop, which indexes prompts up to the expected count.
    QCOMPARE(query.prompts.size(), std::size_t(prompts));
    const char* ordinals[] = {"1st", "2nd"};
    for (int i = 0; i < prompts; ++i) {
      QCOMPARE(query.prompts[i].caption, std::string("Swap two bits.."));
      QCOMPARE(QString::fromStdString(query.prompts[i].prompt),
               QString("Enter %1 bit number (0-%2):").arg(ordinals[i], highest));
      QCOMPARE(query.prompts[i].initial, std::string("0"));  // not the first answer
    }
    QCOMPARE(refusal, legal ? std::nullopt : std::optional<std::string>("Illegal number"));
    QCOMPARE(changed, legal);
    QCOMPARE(WordsOf(*table), after);
  }

  void cancelChangesNothing() {
    const Words code{1, 5, 9, 6};
    {
      auto table = MakeTable(8, code);
      FakeQuery query({std::nullopt});
      // Called without Refusal: cancelling must return false and not throw, as an illegal number
      // does.
      QVERIFY(!ui::XorCommand(*table, query.Function()));
      QCOMPARE(WordsOf(*table), code);
    }
    {
      auto table = MakeTable(8, code);
      FakeQuery query({std::nullopt});
      QVERIFY(!ui::RandomSwapCommand(*table, query.Function()));
      // The seed is still as init left it, so no number was drawn.
      QCOMPARE(cdist::RandomSeed, 0u);
    }
    {
      auto table = MakeTable(8, code);
      FakeQuery query({std::nullopt});
      QVERIFY(!ui::SwapCommand(*table, query.Function()));
      QCOMPARE(query.prompts.size(), std::size_t(1));
    }
    {
      auto table = MakeTable(8, code);
      // The first number is legal and confirmed; cancelling the second prompt must still leave
      // every word alone.
      FakeQuery query({"0", std::nullopt});
      QVERIFY(!ui::SwapCommand(*table, query.Function()));
      QCOMPARE(query.prompts.size(), std::size_t(2));
      QCOMPARE(WordsOf(*table), code);
    }
  }

  void sortCommand_data() {
    QTest::addColumn<Words>("words");
    QTest::addColumn<Words>("after");
    QTest::newRow("three words") << Words{51, 0, 15} << Words{0, 15, 51};
    // As signed numbers 0x80000000 and 0xFFFFFFFF would be negative and come before 0.
    QTest::newRow("unsigned order")
        << Words{0x80000000u, 1, 0xFFFFFFFFu, 0} << Words{0, 1, 0x80000000u, 0xFFFFFFFFu};
    QTest::newRow("one word") << Words{7} << Words{7};
    QTest::newRow("empty") << Words{} << Words{};
  }
  void sortCommand() {
    QFETCH(Words, words);
    QFETCH(Words, after);
    // Width 32 for every row, as one of them uses the top bit.
    auto table = MakeTable(32, words);
    QVERIFY(ui::SortCommand(*table));  // the listing is refreshed in every case
    QCOMPARE(WordsOf(*table), after);
  }

  void saveFormats_data() {
    QTest::addColumn<uint>("width");
    QTest::addColumn<Words>("words");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    // Type 1 is the text listing and type 2 the binary words. The type alone decides, since the
    // file name has no extension.
    QTest::newRow("text, N=8") << 8u << Words{0, 15, 51} << 1 << Example8Text;
    QTest::newRow("binary, N=8") << 8u << Words{0, 15, 51} << 2 << Example8Binary;
    QTest::newRow("binary, N=32") << 32u << Words{0x80000000u} << 2
                                  << QByteArray::fromHex("00000080");
    QTest::newRow("text, empty code") << 8u << Words{} << 1 << QByteArray();
    QTest::newRow("binary, empty code") << 8u << Words{} << 2 << QByteArray();
    // A type that is neither still creates the file, with nothing in it.
    QTest::newRow("unknown type: empty file") << 8u << Words{0, 15, 51} << 3 << QByteArray();
  }
  void saveFormats() {
    QFETCH(uint, width);
    QFETCH(Words, words);
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("code");  // no extension, and none is added
    auto table = MakeTable(width, words);
    FakeSaveDialog dialog({{true, path, type}});
    platform::SaveDialog saveDialog;
    ui::SaveCommand(saveDialog, cdist::ListingLines(*table), *table);
    QCOMPARE(ReadAll(path), bytes);
    // Hidden files are listed as well, so a temporary file left beside the result would fail the
    // test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"code"});
  }

  void saveRemembersNameAndType() {
    QTemporaryDir dir;
    const QString first = dir.filePath("first.bin");
    const QString other = dir.filePath("other.txt");
    auto table = MakeTable(8, {0, 15, 51});
    const auto lines = cdist::ListingLines(*table);
    // The second answer changes both name and type and then cancels; the third opening shows
    // whether either of them stuck.
    FakeSaveDialog fake({{true, first, 2}, {false, other, 1}, {true, first, 2}});
    platform::SaveDialog dialog;
    // The index is 0 until a save is confirmed, yet the dialog opens with type 1, as the first
    // record below shows.
    QCOMPARE(dialog.FilterIndex(), 0);
    ui::SaveCommand(dialog, lines, *table);
    ui::SaveCommand(dialog, lines, *table);  // cancelled
    ui::SaveCommand(dialog, lines, *table);
    QCOMPARE(fake.offered.size(), std::size_t(3));
    QCOMPARE(fake.offered[0].name, QString());
    QCOMPARE(fake.offered[0].type, 1);  // the first type before the first use
    QCOMPARE(fake.offered[1].name, first);
    QCOMPARE(fake.offered[1].type, 2);
    QCOMPARE(fake.offered[2].name, first);  // the cancelled use changed nothing
    QCOMPARE(fake.offered[2].type, 2);
    QCOMPARE(QString::fromStdString(dialog.FileName()), first);
    QCOMPARE(dialog.FilterIndex(), 2);
    QVERIFY(!QFile::exists(other));
    QCOMPARE(ReadAll(first), Example8Binary);
  }

  void saveOverwritesALongerFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("code.txt");
    // Longer than the 72 bytes of the new text, so a save that did not cut the file short would
    // leave old bytes at its end.
    WriteAll(path, QByteArray(1000, 'x'));
    auto table = MakeTable(8, {0, 15, 51});
    FakeSaveDialog fake({{true, path, 1}});
    platform::SaveDialog dialog;
    ui::SaveCommand(dialog, cdist::ListingLines(*table), *table);
    QCOMPARE(ReadAll(path), Example8Text);
  }

  // Fails for root too: permission bits would not stop it.
  void saveFailureIsReported_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("folder missing") << "missing/code.txt" << false;
    QTest::newRow("folder is a regular file") << "plain/code.txt" << false;
    // This folder holds another one, so it is not empty and cannot simply be replaced by a file.
    QTest::newRow("target is a folder") << "folder" << false;
    // The listing needs 72 bytes and the limit set below is 16, so writing fails part way.
    QTest::newRow("file size limit reached while writing") << "old.txt" << true;
  }
  void saveFailureIsReported() {
    QFETCH(QString, relative);
    QFETCH(bool, oldFile);
    QTemporaryDir dir;
    WriteAll(dir.filePath("plain"), "plain");
    QVERIFY(QDir(dir.path()).mkpath("folder/inside"));
    const QByteArray old(1000, 'o');
    const QString path = dir.filePath(relative);
    if (oldFile) WriteAll(path, old);
    // Taken after the set-up and before the save, so the comparison at the end shows only what the
    // save itself left or removed.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    auto table = MakeTable(8, {0, 15, 51});
    FakeSaveDialog fake({{true, path, 1}});
    platform::SaveDialog dialog;
    rlimit saved{};
    if (oldFile) {
      // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
      // write fail with an error that the command can report.
      std::signal(SIGXFSZ, SIG_IGN);
      QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
      rlimit small = saved;
      // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
      // without special rights.
      small.rlim_cur = 16;
      QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    const auto refusal =
        Refusal([&] { ui::SaveCommand(dialog, cdist::ListingLines(*table), *table); });
    // Restored before any check on the outcome, because a failed check leaves the slot and the
    // small limit would then hit every later file in this process.
    if (oldFile) QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

    QVERIFY(refusal.has_value());
    QVERIFY2(refusal->find(path.toStdString()) != std::string::npos, refusal->c_str());
    // The old 1000 bytes must survive a save that failed half way.
    if (oldFile) QCOMPARE(ReadAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);  // nothing left behind
    QVERIFY(QDir(dir.filePath("folder/inside")).exists());
  }

  void cancelledSaveWritesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath("code.txt");
    auto table = MakeTable(8, {0, 15, 51});
    FakeSaveDialog fake({{false, path, 1}});
    platform::SaveDialog dialog;
    ui::SaveCommand(dialog, cdist::ListingLines(*table), *table);
    // The filter names hidden entries explicitly, so a hidden temporary file would also count as
    // something written.
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  }
};

// Supplies main, which creates the Qt application object and runs the slots of CommandsTest.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
