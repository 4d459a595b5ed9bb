// @brief The main window as built: layout, texts and states at start, the keyboard rules, the
// close guard and the listing refresh.
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>

#include "formfixture.h"
#include "platform/statusbar.h"
#include "ui/refreshlisting.h"

namespace cdist::ui {

namespace {
// Names in the order Tab reaches them, starting at BitsEdit. StopButton is absent because it is
// disabled while no search runs, and Tab passes over disabled controls.
const QStringList IdleTabOrder{"BitsEdit",   "DistanceEdit", "StartButton", "XorButton",
                               "RndSwapButton", "SwapButton", "SortButton", "SaveButton",
                               "ResultList"};
// With a search running, the six command buttons drop out and StopButton comes in, which leaves
// four stops out of nine.
const QStringList RunningTabOrder{"BitsEdit", "DistanceEdit", "StopButton", "ResultList"};
}  // namespace

// QtTest runs each private slot as a test, once per row where a slot with the same name plus _data
// supplies rows. Each run gets its own window through init and cleanup, so a test may leave the
// controls in whatever state it likes.
class MainFormTest : public QObject {
  Q_OBJECT

  FormFixture fixture;
  // Valid from init to cleanup: Release sets the fixture's pointer to null, so no reference may be
  // kept from one test to the next.
  MainForm& form() { return *fixture.form; }

 private slots:
  // Runs before each test and each data row. A failed check here keeps the test body from running,
  // so the tests use form() without testing for null.
  void init() { QVERIFY(fixture.Create()); }
  // Runs after a failed check too, because QVERIFY and QCOMPARE merely return from the test
  // function. Tests therefore need no clean-up of their own.
  void cleanup() { fixture.Release(); }

  void startUpState() {
    MainForm& f = form();
    QCOMPARE(f.MainWindow->windowTitle(), QString("Code distance"));
    QCOMPARE(f.BitsLabel->text(), QString("Number of\nbits (1-32)"));
    QCOMPARE(f.DistanceLabel->text(), QString("Desired minimal\ncode distance"));
    QCOMPARE(f.BitsEdit->text(), QString("8"));
    QCOMPARE(f.DistanceEdit->text(), QString("4"));
    const QStringList buttonTexts{f.StartButton->text(), f.XorButton->text(),
                                  f.RndSwapButton->text(), f.SwapButton->text(),
                                  f.SortButton->text(), f.SaveButton->text(),
                                  f.StopButton->text()};
    // The extra parentheses keep the commas of the braced list from being read as separators of
    // the macro's arguments.
    QCOMPARE(buttonTexts, (QStringList{"Start", "XOR all..", "RND bit swap..", "Swap two bits..",
                                       "Sort", "Save as..", "Stop"}));
    QCOMPARE(f.MainWindow->StatusText(), QString("-"));
    QCOMPARE(f.ResultList->Count(), 0);

    QVERIFY(!f.StopButton->isEnabled());
    QVERIFY(f.ButtonPanel->isEnabled());
    QVERIFY(f.StartButton->isEnabled());
    QVERIFY(f.StartButton->isDefault());

    // Focus and selection belong together: the first digit typed replaces the proposed 8 instead
    // of being added to it.
    QCOMPARE(QApplication::focusWidget(), f.BitsEdit);
    QCOMPARE(f.BitsEdit->selectedText(), QString("8"));

    // Client area above the status bar, with the docked controls touching its edges.
    QCOMPARE(f.MainWindow->ClientRect(), QRect(0, 0, 462, 453));
    // The numbers depend on each other: 100 for the panel and 362 for the list make up the client
    // width of 462, and both end at 453, where the status bar begins. Changing one means changing
    // its neighbours.
    QCOMPARE(f.ParamPanel->geometry(), QRect(0, 0, 100, 453));
    QCOMPARE(f.ResultList->geometry(), QRect(100, 0, 362, 453));
    QCOMPARE(f.MainWindow->Bar()->geometry().top(), 453);
    QCOMPARE(f.MainWindow->Bar()->width(), 462);

    // Stop lies in ButtonPanel's band, lined up with the buttons, and takes the clicks there.
    const QRect stop = f.StopButton->geometry();
    QCOMPARE(stop, QRect(8, 179, 81, 22));
    QVERIFY(f.ButtonPanel->geometry().contains(stop));
    QCOMPARE(f.StartButton->mapTo(f.ParamPanel, QPoint(0, 0)).x(), stop.left());
    // childAt returns the topmost child at a point. If ButtonPanel were stacked above Stop, it
    // would be found here instead and would swallow the clicks.
    QCOMPARE(f.ParamPanel->childAt(stop.center()), f.StopButton);
    // Stop fills a gap left between two buttons. It covers rows 179 to 200 (QRect's bottom is top
    // + height - 1), so Start has to end above 179 and XOR has to begin below 200.
    QVERIFY(f.StartButton->mapTo(f.ParamPanel, f.StartButton->rect().bottomLeft()).y() <
            stop.top());
    QVERIFY(f.XorButton->mapTo(f.ParamPanel, QPoint(0, 0)).y() > stop.bottom());

    // One pixel of slack in each direction, because QRect's centre is rounded to whole pixels and
    // the window and the screen may round differently.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centre = f.MainWindow->frameGeometry().center();
    QVERIFY2(qAbs(centre.x() - screen.center().x()) <= 1 &&
                 qAbs(centre.y() - screen.center().y()) <= 1,
             qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));

    // Substitutes at the sizes the faces show: a 13-pixel dialog cell, a 14-pixel fixed list.
    const QFontMetrics windowFont(f.BitsEdit->font());
    QVERIFY2(windowFont.height() >= 11 && windowFont.height() <= 13,
             qPrintable(QString::number(windowFont.height())));
    const QFontMetrics listFont(f.ResultList->font());
    QVERIFY2(listFont.height() >= 12 && listFont.height() <= 14,
             qPrintable(QString::number(listFont.height())));
    // QFontInfo describes the font actually in use, where QFont would only repeat the request. The
    // listing's columns line up only if each character has the same width.
    QVERIFY(QFontInfo(f.ResultList->font()).fixedPitch());
  }

  void layoutFollowsTheWindowSize() {
    MainForm& f = form();
    f.MainWindow->resize(700, 600);
    const QRect client = f.MainWindow->ClientRect();
    // The panel keeps its width of 100 and the list takes the rest, 700 - 100 = 600.
    QCOMPARE(f.ParamPanel->geometry(), QRect(0, 0, 100, client.height()));
    QCOMPARE(f.ResultList->geometry(), QRect(100, 0, 600, client.height()));
    // Rows count from 0, so the last one of a window 600 high is 599.
    QCOMPARE(f.MainWindow->Bar()->geometry().bottom(), 599);

    // A size below the minimum is not refused but raised to it.
    f.MainWindow->resize(50, 50);
    QCOMPARE(f.MainWindow->frameGeometry().size(), QSize(250, 420));
  }

  void tabOrder_data() {
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("idle") << false << IdleTabOrder;
    QTest::newRow("running") << true << RunningTabOrder;
  }
  void tabOrder() {
    QFETCH(bool, running);
    QFETCH(QStringList, order);
    // Has to come before the walk, since the enabled states decide where Tab stops.
    if (running) fixture.SetRunningState();
    // A list long enough for its scroll bar, which must not take the focus.
    CodeTable& table = ProgramCodeTable();
    table.width = 8;
    table.count = 0;
    for (quint32 i = 0; i < 100; ++i) AppendCodeWord(table, i);
    RefreshListing(form());
    // Guards the test itself: without a visible scroll bar the walk below would prove nothing
    // about it.
    QVERIFY(form().ResultList->verticalScrollBar()->isVisible());
    form().BitsEdit->setFocus();

    // One key press per stop, so the walk ends where it began. The idle order gives 9 presses and
    // 10 names, the last being BitsEdit again, which also shows that Tab wraps round.
    QStringList forwards{FocusedName()};
    for (int i = 0; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forwards << FocusedName();
      if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        QCOMPARE(edit->selectedText(), edit->text());  // entering by Tab selects the text
    }
    QCOMPARE(forwards, order + QStringList{order.first()});

    // Starts from BitsEdit, where the forward walk ended. Each name goes to the front, so a
    // correct walk back reads exactly like the forward one and compares with the same list.
    QStringList backwards{FocusedName()};
    for (int i = 0; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      backwards.prepend(FocusedName());
    }
    QCOMPARE(backwards, order + QStringList{order.first()});
  }

  // The keys and modifiers travel as plain int columns and are cast back to Qt's types in
  // arrowKeys. A row whose from and to are equal states that the key must not move the focus.
  void arrowKeys_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    QTest::newRow("Down in BitsEdit") << "BitsEdit" << int(Qt::Key_Down) << 0 << "DistanceEdit";
    QTest::newRow("PageDown counts as Down")
        << "BitsEdit" << int(Qt::Key_PageDown) << 0 << "DistanceEdit";
    QTest::newRow("Up in DistanceEdit") << "DistanceEdit" << int(Qt::Key_Up) << 0 << "BitsEdit";
    QTest::newRow("Down to Start") << "DistanceEdit" << int(Qt::Key_Down) << 0 << "StartButton";
    QTest::newRow("Down skips the disabled Stop")
        << "StartButton" << int(Qt::Key_Down) << 0 << "XorButton";
    QTest::newRow("Up between buttons") << "SortButton" << int(Qt::Key_Up) << 0 << "SwapButton";
    QTest::newRow("Right from a button") << "XorButton" << int(Qt::Key_Right) << 0 << "ResultList";
    // The window is new for this row, so XorButton is not remembered from the row before.
    QTest::newRow("Left from the list") << "ResultList" << int(Qt::Key_Left) << 0 << "XorButton";
    QTest::newRow("Left stays in the edit box")
        << "BitsEdit" << int(Qt::Key_Left) << 0 << "BitsEdit";
    QTest::newRow("Down stays in the list")
        << "ResultList" << int(Qt::Key_Down) << 0 << "ResultList";
    QTest::newRow("nothing above") << "BitsEdit" << int(Qt::Key_Up) << 0 << "BitsEdit";
    QTest::newRow("nothing below a button")
        << "SaveButton" << int(Qt::Key_Down) << 0 << "SaveButton";
    QTest::newRow("not with Ctrl")
        << "BitsEdit" << int(Qt::Key_Down) << int(Qt::ControlModifier) << "BitsEdit";
    QTest::newRow("not with Alt")
        << "StartButton" << int(Qt::Key_Down) << int(Qt::AltModifier) << "StartButton";
  }
  void arrowKeys() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    fixture.Control(from)->setFocus();
    // Makes sure the start is real: a disabled control would not take the focus, and the final
    // comparison would then judge a key press made somewhere else.
    QCOMPARE(FocusedName(), from);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(FocusedName(), to);
  }

  // The arrow rules must leave Left and Right to the edit box. The caret starts at the end, 3, so
  // that both keys have room to move: to 2 and back to 3.
  void leftAndRightMoveTheCaretInAnEditBox() {
    MainForm& f = form();
    f.BitsEdit->setText("123");
    f.BitsEdit->setFocus();
    f.BitsEdit->setCursorPosition(3);
    QTest::keyClick(f.BitsEdit, Qt::Key_Left);
    QCOMPARE(f.BitsEdit->cursorPosition(), 2);
    QTest::keyClick(f.BitsEdit, Qt::Key_Right);
    QCOMPARE(f.BitsEdit->cursorPosition(), 3);
  }

  // The clicks column counts presses of Start alone. Enter on another button must not start a
  // search, and neither must Enter on any control listed here while one is running.
  void enterKey_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("clicks");
    QTest::newRow("BitsEdit") << "BitsEdit" << false << 1;
    QTest::newRow("DistanceEdit") << "DistanceEdit" << false << 1;
    QTest::newRow("ResultList") << "ResultList" << false << 1;
    QTest::newRow("StartButton") << "StartButton" << false << 1;
    QTest::newRow("SortButton") << "SortButton" << false << 0;
    QTest::newRow("XorButton") << "XorButton" << false << 0;
    QTest::newRow("BitsEdit while running") << "BitsEdit" << true << 0;
    QTest::newRow("ResultList while running") << "ResultList" << true << 0;
    QTest::newRow("StopButton while running") << "StopButton" << true << 0;
  }
  void enterKey() {
    QFETCH(QString, focus);
    QFETCH(bool, running);
    QFETCH(int, clicks);
    if (running) fixture.SetRunningState();
    QSignalSpy starts(form().StartButton, &QAbstractButton::clicked);
    fixture.Control(focus)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(starts.count(), clicks);
    QVERIFY(!platform::HandlerFailurePending());
    if (clicks) {
      // The search of 8 and 4 ran to its end.
      QCOMPARE(form().ResultList->Count(), 16);
      // The focus ends here whichever control Enter was pressed in.
      QCOMPARE(FocusedName(), QString("DistanceEdit"));
    }
  }

  void closeWhileIdleEndsTheLoop() {
    QVERIFY(form().MainWindow->close());
    QVERIFY(fixture.boxes.empty());
    // Closing alone does not request the end of the program; the request appears once the messages
    // are pumped. Both checks are needed to pin that order.
    QVERIFY(!platform::QuitRequested());
    platform::PumpMessages();
    QVERIFY(platform::QuitRequested());
  }

  void closeDuringASearchIsRefused() {
    fixture.SetRunningState();
    QVERIFY(!form().MainWindow->close());
    QCOMPARE(fixture.boxes.size(), std::size_t(1));
    QCOMPARE(fixture.boxes[0].text, QString("You must stop counting process at first"));
    QCOMPARE(fixture.boxes[0].caption, QString("Error"));
    QCOMPARE(fixture.boxes[0].owner, form().MainWindow);
    QVERIFY(form().MainWindow->isVisible());
    // Pumped so that a quit request still waiting in the queue would show up in the next check.
    platform::PumpMessages();
    QVERIFY(!platform::QuitRequested());
  }

  // The guard has to look at the state again after the box is dismissed. The callback puts the
  // controls back to idle while the box is open, and a guard relying on what it saw before would
  // still refuse.
  void closeIsAcceptedWhenTheSearchEndedWhileTheBoxWasOpen() {
    fixture.SetRunningState();
    fixture.onBox = [this] {
      form().StopButton->setEnabled(false);
      form().ButtonPanel->setEnabled(true);
      form().StartButton->setEnabled(true);
    };
    QVERIFY(form().MainWindow->close());
  }

  // The columns follow the width: at N = 8 the number is padded to the three digits of 255, then
  // come two hexadecimal and eight binary digits. At N = 1 each part has one digit.
  void refreshListsTheWholeTable_data() {
    QTest::addColumn<quint32>("width");
    QTest::addColumn<QList<quint32>>("words");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("summary");
    QTest::newRow("N = 8")
        << 8u << QList<quint32>{0, 15, 51}
        << QStringList{"  0 = $00 = 0b00000000", " 15 = $0F = 0b00001111",
                       " 51 = $33 = 0b00110011"}
        << "3 numbers at all";
    QTest::newRow("one word") << 1u << QList<quint32>{1} << QStringList{"1 = $1 = 0b1"}
                              << "1 numbers at all";
    QTest::newRow("empty") << 0u << QList<quint32>{} << QStringList{} << "0 numbers at all";
  }
  void refreshListsTheWholeTable() {
    QFETCH(quint32, width);
    QFETCH(QList<quint32>, words);
    QFETCH(QStringList, lines);
    QFETCH(QString, summary);
    // Must be gone afterwards: a refresh replaces the list and does not add to it.
    form().ResultList->Add("a line from before");
    CodeTable& table = ProgramCodeTable();
    table.width = width;
    table.count = 0;
    for (quint32 word : words) AppendCodeWord(table, word);

    RefreshListing(form());
    QStringList listed;
    for (const std::string& line : ResultListLines(form())) listed << QString::fromStdString(line);
    QCOMPARE(listed, lines);
    QCOMPARE(form().MainWindow->StatusText(), summary);
  }

  void refreshOfAFullTableIsOneBatch() {
    CodeTable& table = ProgramCodeTable();
    table.width = 32;
    table.count = 0;
    // The odd factor, taken modulo 2^32, gives a different word for each i, spread over all 32
    // bits.
    for (quint32 i = 0; i < MaxCodeWords; ++i) AppendCodeWord(table, i * 2654435761u);
    QSignalSpy resets(form().ResultList->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(form().ResultList->model(), &QAbstractItemModel::rowsInserted);
    RefreshListing(form());
    QCOMPARE(form().ResultList->Count(), 16384);
    // One model reset and no row insertions mean the view is told once for all 16384 lines, not
    // once per line.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    // Painting must be on again afterwards, or the list would stay frozen.
    QVERIFY(form().ResultList->updatesEnabled());
    QCOMPARE(form().MainWindow->StatusText(), QString("16384 numbers at all"));
  }
};

}  // namespace cdist::ui

// Stands outside the namespaces, hence the full name. The moc file is included below because a
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(cdist::ui::MainFormTest)
#include "mainform_test.moc"
