// @brief The icon that the window shows, and the desktop entry it names.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>
#include <QtTest>

#include "ui/appicon.h"

class AppIconTest : public QObject {
  Q_OBJECT

 private slots:
  void installsEveryWindowsIcon_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256})
      QTest::newRow(qPrintable(QString::number(size))) << size;
  }

  void installsEveryWindowsIcon() {
    QFETCH(int, size);
    cdist::ui::InstallApplicationIcon();
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(size, size)));
    const QWidget window;
    const QPixmap pixmap = window.windowIcon().pixmap(QSize(size, size));
    QCOMPARE(pixmap.size(), QSize(size, size));
    QVERIFY(!pixmap.toImage().allGray());  // drawn, not an empty or grey placeholder
  }

  // Wayland finds the icon through this name, so it must be the installed entry's.
  void namesTheInstalledDesktopEntry() {
    cdist::ui::InstallApplicationIcon();
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(cdist::ui::ApplicationId));
    QVERIFY(QFileInfo::exists(QStringLiteral(CD_DATA_DIR "/") + QGuiApplication::desktopFileName() +
                              QStringLiteral(".desktop")));
  }
};

QTEST_MAIN(AppIconTest)
#include "tst_appicon.moc"
