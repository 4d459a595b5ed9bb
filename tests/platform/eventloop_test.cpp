// @brief The message loop and the handler edge: a handler's failure leaves Qt's dispatch, stops
// the pump it happened in, unwinds whatever pumped, and leaves the loop with the window intact.
#include "platform/eventloop.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/events.h"
#include "search/exception.h"

namespace cdist::platform {

namespace {
struct Context {};

void QueueClick(QPushButton& button) {
  QMetaObject::invokeMethod(&button, "click", Qt::QueuedConnection);
}

QString PumpFailure() {
  try {
    PumpMessages();
  } catch (const Exception& e) {
    return e.what();
  }
  return {};
}
}  // namespace

class EventLoopTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ClearQuitRequest(); }

  void failureComesOutOfThePumpAndStopsIt() {
    Context context;
    QPushButton failing, later;
    int laterRuns = 0;
    OnClick(failing, context, [](Context&) { throw Exception("first failure"); });
    OnClick(later, context, [&laterRuns](Context&, QPushButton&) { ++laterRuns; });
    QueueClick(failing);
    QueueClick(later);

    QCOMPARE(PumpFailure(), QString("first failure"));
    QCOMPARE(laterRuns, 0);
    QVERIFY(!HandlerFailurePending());
    later.click();  // the edge works normally again
    QCOMPARE(laterRuns, 1);
  }

  void failureUnwindsTheHandlerThatPumped() {
    // The shape of a search: Start pumps, Stop throws inside that pump, Start's clean-up runs,
    // and the failure then comes out of the outer pump.
    Context context;
    QPushButton start, stop;
    bool cleanedUp = false;
    bool finished = false;
    OnClick(stop, context, [](Context&) { throw Exception("Process stopped!"); });
    OnClick(start, context, [&](Context&) {
      QueueClick(stop);
      try {
        for (int i = 0; i < 100; ++i) PumpMessages();
      } catch (...) {
        cleanedUp = true;
        throw;
      }
      finished = true;
    });
    QueueClick(start);

    QCOMPARE(PumpFailure(), QString("Process stopped!"));
    QVERIFY(cleanedUp);
    QVERIFY(!finished);
  }

  void quitRequestTakesEffectInAPump() {
    PostQuitMessage();
    QVERIFY(!QuitRequested());
    PumpMessages();
    QVERIFY(QuitRequested());
  }

  void loopShowsTheWindowAndReleasesItAtQuit() {
    QPointer<QWidget> window = new QWidget;
    bool shown = false;
    QTimer::singleShot(0, [&] {
      shown = window && window->isVisible();
      PostQuitMessage();
    });
    RunMessageLoop(window);
    QVERIFY(shown);
    QVERIFY(window.isNull());
  }

  void failureLeavesTheLoopWithTheWindowIntact() {
    Context context;
    QPointer<QWidget> window = new QWidget;
    auto* button = new QPushButton("x", window);
    OnClick(*button, context, [](Context&) { throw Exception("boom"); });
    QueueClick(*button);
    QString message;
    try {
      RunMessageLoop(window);
    } catch (const Exception& e) {
      message = e.what();
    }
    QCOMPARE(message, QString("boom"));
    QVERIFY(window && window->isVisible());

    QTimer::singleShot(0, [] { PostQuitMessage(); });
    RunMessageLoop(window);  // entered again, same window
    QVERIFY(window.isNull());
  }

  void failureKeptOutsideAPumpDoesNotWaitForTheNextEvent() {
    // As a handler run by a modal box's own loop leaves it: no pump of ours saw it yet.
    RunHandler([] { throw Exception("kept"); });
    QPointer<QWidget> window = new QWidget;
    bool waited = false;
    QTimer nextEvent;
    nextEvent.setSingleShot(true);
    QObject::connect(&nextEvent, &QTimer::timeout, [&waited] { waited = true; });
    nextEvent.start(500);
    QString message;
    try {
      RunMessageLoop(window);
    } catch (const Exception& e) {
      message = e.what();
    }
    QCOMPARE(message, QString("kept"));
    QVERIFY(!waited);
    delete window;
  }
};

}  // namespace cdist::platform

QTEST_MAIN(cdist::platform::EventLoopTest)
#include "eventloop_test.moc"
