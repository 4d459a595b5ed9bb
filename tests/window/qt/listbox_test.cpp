// @brief The display-only list: a refill is one batch for the view, lines are never selected,
// and the scroll keys scroll.
#include "platform/qt/listbox.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace cdist::platform {

// Drives a parentless list widget directly and checks it through its Qt model, its scroll bar and
// its selection model. Signal spies count how often the view is told of a change: one reset when
// the outermost update ends, and no row insertions for lines added inside it. The mouse and key
// tests show the widget and wait for its exposure first, because row positions and the scroll
// range depend on a finished layout.
class ListBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void refillInsideAnUpdateReachesTheViewAsOneReset() {
    qt::ListView list(nullptr);
    list.Add("old");
    // The spies start after the first line is added, so that line's own notification is not
    // counted.
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list.model(), &QAbstractItemModel::rowsInserted);

    list.BeginUpdate();
    QVERIFY(!list.updatesEnabled());
    list.Clear();
    // Told one by one, these lines would reach the view as up to 16384 insertions; the counts
    // below accept a single reset and no insertion.
    for (int i = 0; i < 16384; ++i) list.Add("line " + std::to_string(i));
    list.EndUpdate();

    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QVERIFY(list.updatesEnabled());
    QCOMPARE(list.model()->rowCount(), 16384);
    // The last row and the first line are both read back, so a refill that kept "old" or lost its
    // end would fail.
    QCOMPARE(list.model()->index(16383, 0).data().toString(), QString("line 16383"));
    QCOMPARE(list.Item(0), std::string("line 0"));
  }

  // Two begins need two ends: after the first end one update is still open, so the view stays
  // frozen and the reset count stays 0; the second end brings it to 1.
  void nestedUpdatesNeedAsManyEnds() {
    qt::ListView list(nullptr);
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelReset);
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("a");
    list.EndUpdate();
    QVERIFY(list.Updating());
    QVERIFY(!list.updatesEnabled());
    QCOMPARE(resets.count(), 0);  // the view has not been told yet
    list.EndUpdate();
    QVERIFY(!list.Updating());
    QVERIFY(list.updatesEnabled());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(list.model()->rowCount(), 1);
    list.EndUpdate();  // one too many changes nothing
    QVERIFY(list.updatesEnabled());
  }

  void changesOutsideAnUpdateReachTheViewAtOnce() {
    qt::ListView list(nullptr);
    list.Add("a");
    list.Add("b");
    // Read with no update open, so the model's row count has to be current straight after the
    // calls that add.
    QCOMPARE(list.model()->rowCount(), 2);
    QCOMPARE(list.Count(), 2);
    list.Clear();
    QCOMPARE(list.model()->rowCount(), 0);
  }

  void linesAreNeverSelected() {
    qt::ListView list(nullptr);
    for (int i = 0; i < 5; ++i) list.Add("line");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect row = list.visualRect(list.model()->index(1, 0));
    // The click goes to the viewport because visualRect gives viewport coordinates and a scroll
    // area takes its mouse events there.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(!list.selectionModel()->hasSelection());
    // The model itself must refuse selection, so selecting from code through the view is ruled out
    // as well as clicking.
    QVERIFY(!(list.model()->flags(list.model()->index(1, 0)) & Qt::ItemIsSelectable));
  }

  void scrollKeysScrollTheLines_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("to");  // "+1", "-1", "+page", "-page", "min", "max"
    QTest::newRow("Down") << int(Qt::Key_Down) << 10 << "+1";
    QTest::newRow("Up") << int(Qt::Key_Up) << 10 << "-1";
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 10 << "+page";
    // Starts at 50, not 10, to leave room for a whole page upwards; a scroll bar stops at its
    // minimum, which would hide the real step.
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 50 << "-page";
    QTest::newRow("Home") << int(Qt::Key_Home) << 50 << "min";
    QTest::newRow("End") << int(Qt::Key_End) << 10 << "max";
  }
  void scrollKeysScrollTheLines() {
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(QString, to);
    qt::ListView list(nullptr);
    for (int i = 0; i < 200; ++i) list.Add("line " + std::to_string(i));
    list.resize(200, 150);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QScrollBar* bar = list.verticalScrollBar();
    // setValue clamps to the range, so a shorter range could move the start away from the row's
    // value and make the expected position wrong.
    QVERIFY(bar->maximum() > 60);
    bar->setValue(from);
    QTest::keyClick(&list, Qt::Key(key));
    // The page depends on the font and the height, so it is read from the bar. With a page of 8,
    // PageDown from 10 expects 18 and PageUp from 50 expects 42.
    const int page = bar->pageStep();
    const int expected = to == "+1"      ? from + 1
                         : to == "-1"    ? from - 1
                         : to == "+page" ? from + page
                         : to == "-page" ? from - page
                         : to == "min"   ? bar->minimum()
                                         : bar->maximum();
    QCOMPARE(bar->value(), expected);
    // Scroll keys in an ordinary list view move the current line and select it; here they may only
    // move the bar.
    QVERIFY(!list.selectionModel()->hasSelection());
  }
};

}  // namespace cdist::platform

QTEST_MAIN(cdist::platform::ListBoxTest)
#include "listbox_test.moc"
