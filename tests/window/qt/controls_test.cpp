// @brief What the controls draw at their edges under every style Qt offers here: the sunken client
// edge of the edit boxes and the list, and a focus mark that tells the focused control from the
// others.
#include "platform/qt/controls.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <memory>

#include "platform/qt/listbox.h"

namespace cdist::platform {

namespace {

// Each control alone in a window, at the size the main window gives it, with a button beside it
// to take the focus away.
struct Scene {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QWidget* control = nullptr;
  QPushButton* other = new QPushButton("other", window.get());

  explicit Scene(const QString& kind) {
    if (kind == "edit box") {
      auto* edit = new qt::EditWidget(window.get(), "8");
      control = edit;
      control->setGeometry(8, 8, 81, 22);
    } else if (kind == "list") {
      auto* list = new qt::ListView(window.get());
      list->Add(" 0 = $00 = 0b00000000");
      list->Add("15 = $0F = 0b00001111");
      control = list;
      control->setGeometry(8, 8, 180, 120);
    } else {
      auto* button = new qt::ButtonWidget("Start", window.get());
      button->setAutoDefault(false);
      button->setDefault(kind == "default button");
      control = button;
      control->setGeometry(8, 8, 81, 22);
    }
    other->setGeometry(8, 140, 81, 22);
    window->resize(200, 170);
  }
};

void AddStyleRows(const QStringList& kinds) {
  QTest::addColumn<QString>("style");
  QTest::addColumn<QString>("kind");
  for (const QString& style : QStyleFactory::keys())
    for (const QString& kind : kinds)
      QTest::newRow(qPrintable(style + ", " + kind)) << style << kind;
}

}  // namespace

class ControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(QStyleFactory::keys().size() >= 2); }
  void init() {
    QFETCH(QString, style);
    QApplication::setStyle(style);
    QCOMPARE(QApplication::style()->name(), style.toLower());
  }

  void clientEdge_data() { AddStyleRows({"edit box", "list"}); }
  // Two lines on each side: dark then shadow at the top and left, light then midlight at the
  // bottom and right, outermost first.
  void clientEdge() {
    QFETCH(QString, kind);
    Scene scene(kind);
    scene.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
    const QImage image = scene.control->grab().toImage();
    const QPalette& palette = scene.control->palette();
    const int w = image.width();
    const int h = image.height();
    const struct {
      const char* where;
      QPoint outer, inner;
      QPalette::ColorRole outerRole, innerRole;
    } sides[] = {
        {"top", {w / 2, 0}, {w / 2, 1}, QPalette::Dark, QPalette::Shadow},
        {"left", {0, h / 2}, {1, h / 2}, QPalette::Dark, QPalette::Shadow},
        {"bottom", {w / 2, h - 1}, {w / 2, h - 2}, QPalette::Light, QPalette::Midlight},
        {"right", {w - 1, h / 2}, {w - 2, h / 2}, QPalette::Light, QPalette::Midlight},
    };
    for (const auto& side : sides) {
      QVERIFY2(image.pixel(side.outer) == palette.color(side.outerRole).rgb(), side.where);
      QVERIFY2(image.pixel(side.inner) == palette.color(side.innerRole).rgb(), side.where);
    }
  }

  void focusMark_data() { AddStyleRows({"default button", "button", "list", "edit box"}); }
  // Reached with Tab and left with Tab: some styles show focus marks only to keyboard users.
  void focusMark() {
    QFETCH(QString, kind);
    Scene scene(kind);
    if (auto* edit = dynamic_cast<qt::EditWidget*>(scene.control)) edit->selectAll();
    scene.window->show();
    QVERIFY(QTest::qWaitForWindowActive(scene.window.get()));
    scene.other->setFocus();
    QTest::keyClick(scene.other, Qt::Key_Tab);
    QTRY_VERIFY(scene.control->hasFocus());
    const QImage with = scene.control->grab().toImage();
    QTest::keyClick(scene.control, Qt::Key_Tab);
    QTRY_VERIFY(scene.other->hasFocus());
    const QImage without = scene.control->grab().toImage();
    QVERIFY(with != without);
  }
};

}  // namespace cdist::platform

QTEST_MAIN(cdist::platform::ControlsTest)
#include "controls_test.moc"
