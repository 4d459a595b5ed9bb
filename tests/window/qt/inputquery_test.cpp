// @brief What only the Qt prompt shows: its widgets where the description puts them in Qt's
// font, the keypad's Enter and the access keys, the centring by frames that Qt learns late, and
// its edit field that does not scroll. The prompt's behaviour on every backend is tested in the
// window's table.
#include "ui/inputquery.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>
#include <string>

#include "platform/application.h"
#include "platform/dialogbox.h"
#include "platform/qt/dialogbox.h"
#include "platform/qt/lineedit.h"
#include "platform/qt/native.h"
#include "platform/window.h"
#include "ui/inputquerydialog.h"

using Dialog = cdist::platform::qt::DialogWidget;
namespace platform = cdist::platform;
namespace qtbackend = cdist::platform::qt;
namespace ui = cdist::ui;

namespace {

Dialog* OpenDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

struct QueryRun {
  bool found = false;
  bool result = false;
  std::string text;
};

// Runs InputQuery with drive acting on the open dialog; a dialog still open a while later is ended
// as failed, so a broken case fails instead of hanging. (Access keys click after a short delay.)
QueryRun RunQuery(std::string text, const std::function<void(Dialog&)>& drive,
                  const std::string& caption = "XOR Operation..",
                  const std::string& prompt = "Enter number (1-255):") {
  QueryRun run;
  QTimer::singleShot(0, [&] {
    QPointer<Dialog> dialog = OpenDialog();
    if (!dialog) return;
    run.found = true;
    // QTest::qWaitForWindowActive counts the owner's activation for its dialog.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
    drive(*dialog);
    const bool ended = QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 2000);
    if (!ended && dialog) dialog->done(platform::DialogFailed);
  });
  run.result = ui::InputQuery(caption, prompt, text);
  run.text = text;
  return run;
}

QLineEdit* Edit(const Dialog& dialog) {
  return qobject_cast<QLineEdit*>(dialog.Item(ui::QueryEditItem));
}

}  // namespace

class InputQueryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    main_ = std::make_unique<platform::Window>("Code distance");
    mainWidget_ = qtbackend::Widget(*main_);
    mainWidget_->setGeometry(100, 80, 500, 400);
    mainWidget_->show();
    QVERIFY(QTest::qWaitForWindowActive(mainWidget_));
    platform::SetApplicationMainWindow(main_.get());
  }
  void cleanup() {
    platform::SetApplicationMainWindow(nullptr);
    main_.reset();
  }

  // The widgets stand where the description puts them, in the units of its font as Qt measures it.
  void layoutFollowsTheDescription() {
    const QueryRun run = RunQuery("$1", [](Dialog& dialog) {
      const QFont font = dialog.font();
      QCOMPARE(font.family(), QString("Tahoma"));  // asked for; the font system substitutes
      QCOMPARE(font.pointSize(), 8);
      const platform::DialogBaseUnits base = qtbackend::BaseUnitsOf(font);
      QCOMPARE(dialog.BaseUnits().x, base.x);
      QCOMPARE(dialog.BaseUnits().y, base.y);
      QVERIFY(base.x > 0 && base.y > 0);

      const QSize client = qtbackend::ToQt(platform::DialogUnitsToPixels({0, 0, 200, 50}, base)).size();
      QCOMPARE(dialog.size(), client);
      QCOMPARE(dialog.minimumSize(), client);  // fixed size
      QCOMPARE(dialog.maximumSize(), client);
      for (const platform::DialogItem& item : ui::INPUTQUERY.items) {
        QWidget* widget = dialog.Item(item.id);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(),
                 qtbackend::ToQt(platform::DialogUnitsToPixels(item.place, base)));
      }
      QVERIFY(qobject_cast<qtbackend::NonScrollingLineEdit*>(dialog.Item(ui::QueryEditItem)));
      auto* ok = qobject_cast<QPushButton*>(dialog.Item(ui::QueryOkButton));
      auto* cancel = qobject_cast<QPushButton*>(dialog.Item(ui::QueryCancelButton));
      QCOMPARE(ok->text(), QString("&Ok"));
      QCOMPARE(cancel->text(), QString("&Cancel"));
      QVERIFY(ok->isDefault());
      QVERIFY(!cancel->isDefault());
      QVERIFY(ok->x() < cancel->x());
      QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
      QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
      QCOMPARE(QApplication::focusWidget(), dialog.Item(ui::QueryEditItem));
      QCOMPARE(Edit(dialog)->selectedText(), QString("$1"));
      dialog.reject();
    });
    QVERIFY(run.found);
  }

  void keys_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("text");

    auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list,
                   const QString& typedFirst = {}) {
      QTestEventList events;
      if (!typedFirst.isEmpty()) events.addKeyClicks(typedFirst);
      for (const auto& [key, modifiers] : list) events.addKeyClick(key, modifiers);
      return events;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("keypad Enter") << "100" << keys({{Qt::Key_Enter, none}}) << true << "100";
    QTest::newRow("Alt+O") << "3" << keys({{Qt::Key_O, Qt::AltModifier}}) << true << "3";
    QTest::newRow("Alt+C") << "3" << keys({{Qt::Key_C, Qt::AltModifier}}, "4") << false << "3";
  }
  void keys() {
    QFETCH(QString, initial);
    QFETCH(QTestEventList, keys);
    QFETCH(bool, result);
    QFETCH(QString, text);
    const QueryRun run = RunQuery(initial.toStdString(), [&](Dialog&) { keys.simulate(nullptr); });
    QVERIFY(run.found);
    QCOMPARE(run.result, result);
    QCOMPARE(QString::fromStdString(run.text), text);
  }

  void typingStopsWhenTheFieldIsFull() {
    QString typed;
    const QueryRun run = RunQuery("", [&](Dialog& dialog) {
      auto* edit = qobject_cast<qtbackend::NonScrollingLineEdit*>(Edit(dialog));
      QTest::keyClicks(edit, QString(300, '9'));
      typed = edit->text();
      QVERIFY(edit->Fits(typed));
      QVERIFY(!edit->Fits(typed + '9'));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    QVERIFY(typed.size() > 20);
    QVERIFY(typed.size() < 300);
    QCOMPARE(QString::fromStdString(run.text), typed);
  }

  // The offscreen platform frames a window at once with 2 pixels on every side, a frameless one
  // with none: a frameless main window leaves the dialog the only one with a frame to count.
  void centring_data() {
    QTest::addColumn<bool>("hasMainWindow");
    QTest::addColumn<bool>("framelessMain");
    QTest::addColumn<QRect>("mainGeometry");
    QTest::newRow("inside the screen") << true << false << QRect(100, 80, 640, 480);
    QTest::newRow("partly off left and top") << true << false << QRect(-350, -200, 500, 400);
    QTest::newRow("partly off right and bottom") << true << false << QRect(600, 500, 700, 600);
    // One of the two widths and one of the two heights leaves an odd, negative difference.
    QTest::newRow("smaller than the dialog, 41 x 21") << true << false << QRect(-20, 30, 41, 21);
    QTest::newRow("smaller than the dialog, 42 x 22") << true << false << QRect(-20, 30, 42, 22);
    QTest::newRow("main window framed other than the dialog")
        << true << true << QRect(100, 80, 640, 480);
    QTest::newRow("framed otherwise and smaller") << true << true << QRect(-20, 30, 41, 21);
    QTest::newRow("no main window: the screen") << false << false << QRect();
  }
  void centring() {
    QFETCH(bool, hasMainWindow);
    QFETCH(bool, framelessMain);
    QFETCH(QRect, mainGeometry);
    QRect over;
    if (hasMainWindow) {
      if (framelessMain) {
        main_ = std::make_unique<platform::Window>("Code distance");
        mainWidget_ = qtbackend::Widget(*main_);
        mainWidget_->setWindowFlags(Qt::FramelessWindowHint);
        mainWidget_->show();
        QVERIFY(QTest::qWaitForWindowActive(mainWidget_));
        platform::SetApplicationMainWindow(main_.get());
      }
      mainWidget_->setGeometry(mainGeometry);
      QTRY_COMPARE(mainWidget_->geometry(), mainGeometry);
      over = mainWidget_->frameGeometry();
      QCOMPARE(over == mainGeometry, framelessMain);
    } else {
      platform::SetApplicationMainWindow(nullptr);
      over = QGuiApplication::primaryScreen()->availableGeometry();
    }
    const auto half = [](int difference) { return static_cast<int>(std::trunc(difference / 2.0)); };
    const QueryRun run = RunQuery("1", [&](Dialog& dialog) {
      const QSize outer = dialog.frameGeometry().size();
      QVERIFY(outer != dialog.size());  // a frame of its own to centre by
      QCOMPARE(dialog.parentWidget(), hasMainWindow ? mainWidget_ : nullptr);
      // The window system may tell the dialog's frame only once it is on the screen.
      QTRY_COMPARE(dialog.frameGeometry().topLeft(),
                   QPoint(over.x() + half(over.width() - outer.width()),
                          over.y() + half(over.height() - outer.height())));
      dialog.reject();
    });
    QVERIFY(run.found);
  }

 private:
  std::unique_ptr<platform::Window> main_;
  QWidget* mainWidget_ = nullptr;
};

// The field on its own: what typing, pasting and the program's own text do at the edge.
class NonScrollingLineEditTest : public QObject {
  Q_OBJECT

 private slots:
  void pasteKeepsWhatFits() {
    qtbackend::NonScrollingLineEdit edit;
    edit.resize(120, 24);
    edit.setText("ab");
    edit.setCursorPosition(1);
    edit.insert(QString(200, 'w'));
    const QString text = edit.text();
    QVERIFY(text.startsWith("aw"));
    QVERIFY(text.endsWith("wb"));
    QVERIFY(edit.Fits(text));
    QVERIFY(!edit.Fits(QString(text).insert(1, QLatin1Char('w'))));
    QCOMPARE(edit.cursorPosition(), text.size() - 1);
  }

  void fullTextIsKeptButCannotGrow() {
    qtbackend::NonScrollingLineEdit edit;
    edit.resize(120, 24);
    const QString full(100, 'm');
    edit.SetFullText(full);
    QCOMPARE(edit.text(), full);
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_M);
    QCOMPARE(edit.text(), full);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), full.left(99));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int status = 0;
  {
    InputQueryTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  {
    NonScrollingLineEditTest test;
    status |= QTest::qExec(&test, argc, argv);
  }
  return status;
}

#include "inputquery_test.moc"
