// @brief Start and Stop: the checks of the two boxes, a search that runs to its end, the capacity
// limit, and a search stopped by a real click while it runs.
#include <QRegularExpression>
#include <QTimer>

#include "formfixture.h"
#include "codeops/listing.h"
#include "platform/progresstimer.h"
#include "search/exception.h"
#include "search/greedy.h"
#include "ui/errorloop.h"
#include "ui/refreshlisting.h"
#include "ui/runcontrol.h"

namespace cdist::ui {

namespace {
using namespace std::chrono_literals;

// Calls the handler directly, with no event dispatch between, and turns its failure into text. An
// empty string means that Start ran to its end, so one comparison serves both accepted and
// rejected input.
QString StartFailure(MainForm& form) {
  try {
    StartButtonClick(form);
  } catch (const Exception& e) {
    return e.what();
  }
  return {};
}

std::vector<std::uint32_t> TableWords(const CodeTable& table) {
  return {table.words, table.words + table.count};
}

// The plain search's first words, at least `count` of them: it is cut off by its own poll.
std::vector<std::uint32_t> PlainSearchPrefix(std::uint32_t n, std::uint32_t d,
                                             std::uint32_t count) {
  static CodeTable plain;
  std::atomic<std::uint8_t> pending{0};
  // The timer callback touches only the atomic flag. The word count is read in pumpMessages
  // instead, which the search itself calls.
  platform::ProgressTimer ticks(1ms, [&pending] { pending.store(1, std::memory_order_relaxed); });
  ProgressPoll poll;
  poll.pending = &pending;
  poll.pumpMessages = [&] {
    // Throwing is what ends the search here. The count is looked at only when a poll comes, so the
    // result can hold more words than asked for.
    if (plain.count >= count) throw Exception("enough");
  };
  ticks.Enable();
  try {
    // A search that ends by itself first gives fewer words than asked for, so the caller has to
    // check the size.
    RunPlainSearch(plain, n, d, &poll);
  } catch (const Exception&) {
  }
  return TableWords(plain);
}
}  // namespace

class RunControlTest : public QObject {
  Q_OBJECT

  FormFixture fixture;
  MainForm& form() { return *fixture.form; }

 private slots:
  void init() { QVERIFY(fixture.Create()); }
  void cleanup() { fixture.Release(); }

  // A rejected width leaves 1 in the table, while a rejected distance leaves the width already
  // accepted, 8. The d of a rejected row is not used.
  void startChecksTheBoxes_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<quint32>("width");    // afterwards
    QTest::addColumn<quint32>("d");        // of the accepted run

    const QString bits = "Wrong number of bits";
    const QString dist = "Wrong code distance value";
    QTest::newRow("width empty") << "" << "4" << bits << 1u << 0u;
    QTest::newRow("width abc") << "abc" << "4" << bits << 1u << 0u;
    QTest::newRow("width blank 5") << " 5" << "4" << bits << 1u << 0u;
    QTest::newRow("width 0") << "0" << "4" << bits << 1u << 0u;
    QTest::newRow("width 33") << "33" << "4" << bits << 1u << 0u;
    QTest::newRow("width -3") << "-3" << "4" << bits << 1u << 0u;
    QTest::newRow("width 99999999999") << "99999999999" << "4" << bits << 1u << 0u;
    // The width is checked first, so its message is the one that appears when both boxes are bad.
    QTest::newRow("both rejected") << "" << "" << bits << 1u << 0u;
    // Digits are read up to the first other character, so "5x" counts as 5, though a leading blank
    // is refused.
    QTest::newRow("width 5x") << "5x" << "4" << "" << 5u << 4u;
    QTest::newRow("width +7") << "+7" << "4" << "" << 7u << 4u;
    QTest::newRow("width 007") << "007" << "4" << "" << 7u << 4u;
    // The value wraps at 32 bits: 4294967297 is 2^32 + 1 and counts as 1. 99999999999 wraps to
    // 1215752191, which is still above 32 and so is rejected.
    QTest::newRow("width 4294967297") << "4294967297" << "1" << "" << 1u << 1u;
    QTest::newRow("width 32, D = N") << "32" << "32" << "" << 32u << 32u;

    QTest::newRow("distance empty") << "8" << "" << dist << 8u << 0u;
    QTest::newRow("distance abc") << "8" << "abc" << dist << 8u << 0u;
    QTest::newRow("distance blank 5") << "8" << " 5" << dist << 8u << 0u;
    QTest::newRow("distance 0") << "8" << "0" << dist << 8u << 0u;
    QTest::newRow("distance -3") << "8" << "-3" << dist << 8u << 0u;
    QTest::newRow("distance 99999999999") << "8" << "99999999999" << dist << 8u << 0u;
    // The width itself is the largest distance accepted: 9 fails at width 8, while 32 passes at
    // width 32.
    QTest::newRow("distance above width") << "8" << "9" << dist << 8u << 0u;
    QTest::newRow("distance 5x") << "8" << "5x" << "" << 8u << 5u;
    QTest::newRow("distance +7") << "8" << "+7" << "" << 8u << 7u;
    QTest::newRow("distance 007") << "8" << "007" << "" << 8u << 7u;
    QTest::newRow("distance 4294967297") << "8" << "4294967297" << "" << 8u << 1u;
  }
  // Runs one row: lists old words, presses Start, then checks either that a rejected Start kept
  // them or that an accepted one gave the plain search's words.
  void startChecksTheBoxes() {
    QFETCH(QString, bits);
    QFETCH(QString, distance);
    QFETCH(QString, message);
    QFETCH(quint32, width);
    QFETCH(quint32, d);
    MainForm& f = form();
    // A listing from an earlier run, at another width.
    CodeTable& table = ProgramCodeTable();
    // No row expects width 3, so the width check below shows that Start has written the field.
    table.width = 3;
    ResetCodeTable(table);
    AppendCodeWord(table, 7);
    RefreshListing(f);
    const std::vector<std::string> before = ResultListLines(f);
    // Focus starts away from both edit boxes, so the focus checks below can pass only if Start
    // moved it.
    f.ResultList->setFocus();

    f.BitsEdit->setText(bits);
    f.DistanceEdit->setText(distance);
    QCOMPARE(StartFailure(f), message);
    QCOMPARE(table.width, width);
    // These hold on both paths: a failed Start must leave the buttons idle just as a finished one
    // does.
    QVERIFY(f.StartButton->isEnabled());
    QVERIFY(f.ButtonPanel->isEnabled());
    QVERIFY(!f.StopButton->isEnabled());

    if (!message.isEmpty()) {
      QCOMPARE(FocusedName(), message == "Wrong number of bits" ? "BitsEdit" : "DistanceEdit");
      auto* edit = static_cast<QLineEdit*>(QApplication::focusWidget());
      // The whole text is selected, so that typing replaces the bad value.
      QCOMPARE(edit->selectedText(), edit->text());
      // The table's width has changed by now, but the lines still show the old words at width 3,
      // because a rejected Start does not redraw them.
      QCOMPARE(ResultListLines(f), before);
      QCOMPARE(TableWords(table), (std::vector<std::uint32_t>{0, 7}));
      return;
    }
    CodeTable plain;
    RunPlainSearch(plain, width, d);
    QCOMPARE(TableWords(table), TableWords(plain));
    QCOMPARE(f.ResultList->Count(), int(plain.count));
    QCOMPARE(f.ResultList->Item(0), ListingLine(0, width));
    QCOMPARE(f.MainWindow->StatusText(), QString("%1 numbers at all").arg(plain.count));
    QCOMPARE(FocusedName(), QString("DistanceEdit"));
    QVERIFY(!f.ProgressTimer->Enabled());
  }

  // At distance 1 no word is refused, since two different words differ in at least one bit. Width
  // 32 offers 2^32 of them, so the table is sure to fill. The failure must come out only after the
  // listing is refreshed and the buttons are idle.
  void capacityLimitListsEveryWordThenFails() {
    MainForm& f = form();
    f.BitsEdit->setText("32");
    f.DistanceEdit->setText("1");
    QCOMPARE(StartFailure(f), QString("Too many numbers (more than 16384)"));
    QCOMPARE(f.ResultList->Count(), 16384);
    QCOMPARE(f.MainWindow->StatusText(), QString("16384 numbers at all"));
    QVERIFY(f.StartButton->isEnabled());
    QVERIFY(!f.StopButton->isEnabled());
    QVERIFY(!f.ProgressTimer->Enabled());
    QCOMPARE(FocusedName(), QString("DistanceEdit"));

    // The next Start begins again from the all-zero word.
    f.BitsEdit->setText("8");
    f.DistanceEdit->setText("4");
    QCOMPARE(StartFailure(f), QString());
    // Width 8 and distance 4 give 16 words; words left from the full table would change this
    // count.
    QCOMPARE(f.ResultList->Count(), 16);
  }

  // Start is clicked inside the loop and the later steps run from the search's own polls: a
  // refused close first, then a look at the running state and the click on Stop. That failure
  // unwinds the search and reaches the loop, which shows its box; the close made there ends the
  // loop.
  void stopClickedDuringASearch() {
    MainForm& f = form();
    // Ticks every 10 ms instead of every second, so that the polls come quickly.
    f.ProgressTimer = std::make_unique<platform::ProgressTimer>(
        10ms, [&f] { ProgressTimerTick(f); });
    f.BitsEdit->setText("32");
    f.DistanceEdit->setText("10");

    struct Seen {
      QString text, caption, status;
      bool startEnabled = false, stopEnabled = true, listEmpty = false, closeRefused = false;
      int listed = -1;
    };
    Seen atSecondPoll;
    std::vector<Seen> atBoxes;
    // The state is copied while the box is up, because the loop releases the window at its end and
    // the form's controls cannot be read after that.
    fixture.onBox = [&] {
      const ShownBox& box = fixture.boxes.back();
      atBoxes.push_back({box.text, box.caption, f.MainWindow->StatusText(),
                         f.StartButton->isEnabled(), f.StopButton->isEnabled(),
                         f.ResultList->Count() == 0, false, f.ResultList->Count()});
      // The earlier box appears while the search still runs, when a close would be refused again.
      if (box.text == "Process stopped!") f.MainWindow->close();  // idle again: ends the loop
    };

    // Each queued step runs in the next progress poll of the running search.
    QTimer::singleShot(0, f.MainWindow, [&] {
      // Queued before the click on Start, which does not return until the search has ended. Queued
      // after it, this step would miss the search.
      QTimer::singleShot(0, f.MainWindow, [&] {
        // First poll: closing is refused, and the search goes on.
        atSecondPoll.closeRefused = !f.MainWindow->close();
        // Queued from within the first poll, so that it runs in a later one and shows that the
        // search outlived the refused close.
        QTimer::singleShot(0, f.MainWindow, [&] {
          atSecondPoll.status = f.MainWindow->StatusText();
          atSecondPoll.listEmpty = f.ResultList->Count() == 0;
          atSecondPoll.stopEnabled = f.StopButton->isEnabled();
          atSecondPoll.startEnabled = f.StartButton->isEnabled();
          QTest::mouseClick(f.StopButton, Qt::LeftButton);
        });
      });
      QTest::mouseClick(f.StartButton, Qt::LeftButton);
    });
    RunErrorLoop(f.MainWindow);
    QVERIFY(fixture.window.isNull());  // closed and released by the loop

    QVERIFY(atSecondPoll.closeRefused);
    QVERIFY(atSecondPoll.listEmpty);
    QVERIFY(atSecondPoll.stopEnabled);
    QVERIFY(!atSecondPoll.startEnabled);
    // Seconds and found numbers depend on the machine's speed, so only their form is checked; the
    // distance is fixed at 10.
    QVERIFY2(QRegularExpression("^Time: \\d+ s\\.  Current CD: 10\\.  Found numbers: \\d+$")
                 .match(atSecondPoll.status)
                 .hasMatch(),
             qPrintable(atSecondPoll.status));

    QCOMPARE(atBoxes.size(), std::size_t(2));
    QCOMPARE(atBoxes[0].text, QString("You must stop counting process at first"));
    QCOMPARE(atBoxes[1].text, QString("Process stopped!"));
    QCOMPARE(atBoxes[1].caption, QString("Error"));
    // Shown only once the listing was refreshed and Start enabled again.
    const CodeTable& table = ProgramCodeTable();
    QVERIFY(atBoxes[1].startEnabled);
    QVERIFY(!atBoxes[1].stopEnabled);
    QCOMPARE(atBoxes[1].listed, int(table.count));
    QCOMPARE(atBoxes[1].status, QString("%1 numbers at all").arg(table.count));

    // With only the all-zero word in the table, the comparison below would prove next to nothing.
    QVERIFY(table.count > 1);
    // Where Stop lands varies from run to run, so the words are compared with an equally long
    // start of the plain search. If Stop left 500 words and the plain search was cut at 530, the
    // last 30 are dropped first.
    std::vector<std::uint32_t> plain = PlainSearchPrefix(32, 10, table.count);
    QVERIFY(plain.size() >= table.count);
    plain.resize(table.count);
    QCOMPARE(TableWords(table), plain);
  }
};

}  // namespace cdist::ui

QTEST_MAIN(cdist::ui::RunControlTest)
#include "runcontrol_test.moc"
