// @brief The error loop: each failure that escapes a handler gets its own box with exactly its
// message, and the same window goes on until it is closed.
#include <QTimer>

#include "formfixture.h"
#include "ui/errorloop.h"
#include "ui/refreshlisting.h"

namespace cdist::ui {

// Drives the loop with queued events alone: a bad bits value, then a bad distance from within the
// first box, then a close from within the second.
class ErrorLoopTest : public QObject {
  Q_OBJECT

  FormFixture fixture;

 private slots:
  void init() { QVERIFY(fixture.Create()); }
  void cleanup() { fixture.Release(); }

  void twoFailuresInARowThenAClose() {
    MainForm& f = *fixture.form;
    CodeTable& table = ProgramCodeTable();
    table.width = 4;
    ResetCodeTable(table);
    RefreshListing(f);
    std::vector<bool> sameWindowShown;
    // The box is already in the list when this runs, so a size of 1 means the first failure.
    fixture.onBox = [&] {
      // The reset table holds one word, so a count of 1 shows that the failed Starts left the
      // listing alone.
      sameWindowShown.push_back(fixture.window && fixture.window->isVisible() &&
                                f.ResultList->Count() == 1);
      if (fixture.boxes.size() == 1) {
        f.BitsEdit->setText("8");
        f.DistanceEdit->setText("0");
        // Queued, so that the click runs after this callback has returned and its failure comes as
        // a separate one.
        QMetaObject::invokeMethod(f.StartButton, "click", Qt::QueuedConnection);
      } else {
        QMetaObject::invokeMethod(f.MainWindow, "close", Qt::QueuedConnection);
      }
    };
    f.BitsEdit->setText("");
    // Queued before the loop is entered, because the call below returns only once the window has
    // been closed.
    QMetaObject::invokeMethod(f.StartButton, "click", Qt::QueuedConnection);

    RunErrorLoop(f.MainWindow);

    QVERIFY(fixture.window.isNull());
    QCOMPARE(fixture.boxes.size(), std::size_t(2));
    QCOMPARE(fixture.boxes[0].text, QString("Wrong number of bits"));
    QCOMPARE(fixture.boxes[1].text, QString("Wrong code distance value"));
    for (const ShownBox& box : fixture.boxes) QCOMPARE(box.caption, QString("Error"));
    QCOMPARE(sameWindowShown, (std::vector<bool>{true, true}));
  }
};

}  // namespace cdist::ui

QTEST_MAIN(cdist::ui::ErrorLoopTest)
#include "errorloop_test.moc"
