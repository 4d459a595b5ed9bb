// @brief What only the Qt window shows: its fonts, the caret keys of an edit box, the list's scroll
// bar and its refill as one batch, and its scale on screens of 150 % and 200 %. The window's
// behaviour on every backend is tested in the window's table.
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include "platform/eventloop.h"
#include "platform/messagebox.h"
#include "platform/qt/native.h"
#include "search/codetable.h"
#include "ui/mainform.h"
#include "ui/refreshlisting.h"

namespace cdist::ui {

// A fresh main window per test, shown and active, with its widgets at hand.
class FormFixture {
 public:
  MainForm* form = nullptr;
  QPointer<QWidget> window;

  bool Create() {
    platform::ClearQuitRequest();
    CodeTable& table = ProgramCodeTable();
    table.width = 0;
    table.count = 0;
    platform::SetMessageBoxHook([](platform::Window*, const std::string&, const std::string&) {});
    form = &CreateMainForm();
    window = platform::qt::Widget(*form->MainWindow);
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
  }

  void Release() {
    if (window) delete form->MainWindow;
    form = nullptr;
    platform::SetMessageBoxHook({});
    platform::ClearQuitRequest();
  }

  template <typename W = QWidget>
  static W* Widget(const platform::Control* control) {
    return platform::qt::WidgetAs<W>(*control);
  }
};


class MainFormTest : public QObject {
  Q_OBJECT

  FormFixture fixture;
  MainForm& form() { return *fixture.form; }

 private slots:
  void init() { QVERIFY(fixture.Create()); }
  void cleanup() { fixture.Release(); }

  // Substitutes at the sizes the faces show: a 13-pixel dialog cell, a 14-pixel fixed list.
  void fonts() {
    const QFontMetrics windowFont(FormFixture::Widget(form().BitsEdit)->font());
    QVERIFY2(windowFont.height() >= 11 && windowFont.height() <= 13,
             qPrintable(QString::number(windowFont.height())));
    const QFont list = FormFixture::Widget(form().ResultList)->font();
    const QFontMetrics listFont(list);
    QVERIFY2(listFont.height() >= 12 && listFont.height() <= 14,
             qPrintable(QString::number(listFont.height())));
    QVERIFY(QFontInfo(list).fixedPitch());
  }

  // Run again at QT_SCALE_FACTOR 1.5 and 2: the layout stays in its own pixels and the window
  // is drawn at the screen's scale, with the list's lines in the same proportion.
  void drawnAtTheScreensScale() {
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    QCOMPARE(fixture.window->devicePixelRatio(), factor);
    QCOMPARE(form().MainWindow->ClientRect(), (platform::Rect{0, 0, 462, 453}));
    const QSize drawn = fixture.window->grab().deviceIndependentSize().toSize() * factor;
    QCOMPARE(fixture.window->grab().size(), drawn);
    QCOMPARE(drawn.width(), qRound(462 * factor));
    const QFontMetrics list(FormFixture::Widget(form().ResultList)->font());
    QVERIFY2(list.height() >= 12 && list.height() <= 14, qPrintable(QString::number(list.height())));
  }

  void aListTooLongForItsHeightShowsItsScrollBar() {
    CodeTable& table = ProgramCodeTable();
    table.width = 8;
    table.count = 0;
    for (quint32 i = 0; i < 100; ++i) AppendCodeWord(table, i);
    RefreshListing(form());
    QVERIFY(FormFixture::Widget<QListView>(form().ResultList)->verticalScrollBar()->isVisible());
  }

  void leftAndRightMoveTheCaretInAnEditBox() {
    auto* edit = FormFixture::Widget<QLineEdit>(form().BitsEdit);
    edit->setText("123");
    edit->setFocus();
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Left);
    QCOMPARE(edit->cursorPosition(), 2);
    QTest::keyClick(edit, Qt::Key_Right);
    QCOMPARE(edit->cursorPosition(), 3);
  }

  void refreshOfAFullTableIsOneBatch() {
    CodeTable& table = ProgramCodeTable();
    table.width = 32;
    table.count = 0;
    for (quint32 i = 0; i < MaxCodeWords; ++i) AppendCodeWord(table, i * 2654435761u);
    auto* list = FormFixture::Widget<QListView>(form().ResultList);
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list->model(), &QAbstractItemModel::rowsInserted);
    RefreshListing(form());
    QCOMPARE(form().ResultList->Count(), 16384);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QVERIFY(list->updatesEnabled());
    QCOMPARE(QString::fromStdString(form().MainWindow->StatusText()),
             QString("16384 numbers at all"));
  }
};

}  // namespace cdist::ui

QTEST_MAIN(cdist::ui::MainFormTest)
#include "mainform_test.moc"
