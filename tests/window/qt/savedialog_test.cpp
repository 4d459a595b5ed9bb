// @brief The real save dialog driven by keys: the chosen name and type, what the next use offers,
// the overwrite question and a folder that does not exist.
#include "platform/savedialog.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/messagebox.h"
#include "platform/qt/native.h"
#include "platform/window.h"

namespace platform = cdist::platform;

namespace {

// Calls act once a visible modal W is active. A watchdog rejects every dialog still open after
// a while, so a broken case fails instead of hanging; a minute, because under an emulator on a
// busy machine a dialog's first showing alone can take seconds.
template <class W>
void WhenActive(std::function<void(W&)> act) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    auto* widget = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!widget || QApplication::activeWindow() != widget) return;
    poll->deleteLater();
    poll->stop();
    act(*widget);
  });
  poll->start();
  QTimer::singleShot(60000, poll, [poll] {
    poll->deleteLater();
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
}

QLineEdit* NameEdit(QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>("fileNameEdit");
}

// Notes whether anyone waits to read the FIFO, and lets them through by opening it for writing
// for a moment: a reader that should not be there fails the test instead of hanging it.
class FifoWatch {
 public:
  explicit FifoWatch(const QString& path)
      : path_(QFile::encodeName(path)), thread_([this] {
          while (!stop_) {
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
              sawReader_ = true;
              ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~FifoWatch() {
    stop_ = true;
    thread_.join();
  }
  bool SawReader() const { return sawReader_; }

 private:
  QByteArray path_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> sawReader_ = false;
  std::thread thread_;
};

// The names of the folder's entries that were opened since the watch began.
class OpenWatch {
 public:
  explicit OpenWatch(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
  }
  ~OpenWatch() { ::close(fd_); }
  bool Valid() const { return fd_ >= 0; }
  QStringList OpenedFiles() {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    ssize_t length;
    while ((length = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && !(event->mask & IN_ISDIR)) names << QFile::decodeName(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int fd_;
};

}  // namespace

class SaveDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    main_ = std::make_unique<platform::Window>("Code distance");
    QWidget* widget = platform::qt::Widget(*main_);
    widget->resize(400, 300);
    widget->show();
    QVERIFY(QTest::qWaitForWindowActive(widget));
  }
  void cleanup() {
    platform::SetMessageBoxHook(nullptr);
    main_.reset();
  }

  void choiceIsKeptAndOfferedNextTime() {
    QTemporaryDir dir;
    const QString path = dir.filePath("code");  // typed without an extension
    platform::SaveDialog dialog(main_.get());
    QStringList offeredTypes;
    WhenActive<QFileDialog>([&](QFileDialog& files) {
      offeredTypes = files.nameFilters();
      QCOMPARE(files.selectedNameFilter(), QString("Text Files (*.txt)"));
      auto* types = files.findChild<QComboBox*>("fileTypeCombo");
      types->setFocus();
      QTest::keyClick(types, Qt::Key_Down);
      QLineEdit* name = NameEdit(files);
      name->setFocus();
      name->clear();
      QTest::keyClicks(name, path);
      QTest::keyClick(name, Qt::Key_Return);
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(offeredTypes, QStringList({"Text Files (*.txt)", "Binary Files (*.bin)"}));
    QCOMPARE(QString::fromStdString(dialog.FileName()), path);
    QCOMPARE(dialog.FilterIndex(), 2);

    QString offeredName;
    QString offeredFolder;
    QString offeredType;
    WhenActive<QFileDialog>([&](QFileDialog& files) {
      offeredName = NameEdit(files)->text();
      offeredFolder = files.directory().absolutePath();
      offeredType = files.selectedNameFilter();
      QLineEdit* name = NameEdit(files);
      name->clear();
      QTest::keyClicks(name, dir.filePath("other.txt"));
      QTest::keyClick(name, Qt::Key_Escape);
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(offeredName, QString("code"));
    QCOMPARE(offeredFolder, QDir(dir.path()).absolutePath());
    QCOMPARE(offeredType, QString("Binary Files (*.bin)"));
    QCOMPARE(QString::fromStdString(dialog.FileName()), path);  // the cancelled use changed nothing
    QCOMPARE(dialog.FilterIndex(), 2);
    QVERIFY(!QFile::exists(path));  // the dialog only chooses; it writes nothing
  }

  void overwriteIsConfirmed() {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.txt");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    platform::SaveDialog dialog(main_.get());
    int questions = 0;
    WhenActive<QFileDialog>([&](QFileDialog& files) {
      QPointer<QFileDialog> guard(&files);
      QLineEdit* name = NameEdit(files);
      name->clear();
      QTest::keyClicks(name, path);
      // The question runs its own loop inside the key press: answer it from there.
      WhenActive<QMessageBox>([&](QMessageBox& box) {
        ++questions;
        box.button(QMessageBox::No)->click();
      });
      QTest::keyClick(name, Qt::Key_Return);
      QVERIFY(guard && guard->isVisible());  // "No" keeps the dialog open
      WhenActive<QMessageBox>([&](QMessageBox& box) {
        ++questions;
        box.button(QMessageBox::Yes)->click();
      });
      QTest::keyClick(name, Qt::Key_Return);
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(questions, 2);
    QCOMPARE(QString::fromStdString(dialog.FileName()), path);
    QCOMPARE(dialog.FilterIndex(), 1);
  }

  void folderMustExist() {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing");
    QString boxText;
    QString boxCaption;
    platform::SetMessageBoxHook(
        [&](platform::Window*, const std::string& text, const std::string& caption) {
          boxText = QString::fromStdString(text);
          boxCaption = QString::fromStdString(caption);
        });
    platform::SaveDialog dialog(main_.get());
    QString title;
    bool stillOpen = false;
    WhenActive<QFileDialog>([&](QFileDialog& files) {
      title = files.windowTitle();
      QLineEdit* name = NameEdit(files);
      name->clear();
      QTest::keyClicks(name, missing + "/code.txt");
      QTest::keyClick(name, Qt::Key_Return);
      stillOpen = files.isVisible();
      QTest::keyClick(name, Qt::Key_Escape);
    });
    QVERIFY(!dialog.Execute());
    QVERIFY(stillOpen);
    QVERIFY2(boxText.contains(missing), qPrintable(boxText));
    QCOMPARE(boxCaption, title);
    QCOMPARE(dialog.FileName(), std::string());
    QCOMPARE(dialog.FilterIndex(), 0);
  }

  // The file model asks for the icon and the type of every entry of the folder it shows. Guessing
  // them from the content would read each file, and block the dialog for good on a file that
  // never ends (/proc/kmsg) or, with some Qt versions, on a FIFO.
  void entriesAreNotOpened() {
    QTemporaryDir dir;
    // Without an extension, as in /proc: a name with a known one would be believed at once.
    const QString fifo = dir.filePath("pipe");
    const QString file = dir.filePath("old");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
      QFile old(file);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("0 = $00 = 0b00000000\r\n");
    }
    FifoWatch fifoWatch(fifo);
    OpenWatch openWatch(dir.path());
    QVERIFY(openWatch.Valid());
    platform::SaveDialog dialog(main_.get());
    QStringList types;
    bool known = false;
    WhenActive<QFileDialog>([&](QFileDialog& files) {
      QLineEdit* name = NameEdit(files);
      name->clear();
      QTest::keyClicks(name, dir.filePath("code.txt"));
      const auto* model = files.findChild<QFileSystemModel*>();
      known = model && QTest::qWaitFor([&] {
        types = {model->type(model->index(fifo)), model->type(model->index(file))};
        return !types.contains(QString());
      });
      QTest::keyClick(name, Qt::Key_Return);
    });
    QVERIFY(dialog.Execute());
    QVERIFY2(known, qPrintable(types.join(", ")));
    QCOMPARE(QString::fromStdString(dialog.FileName()), dir.filePath("code.txt"));
    const QStringList opened = openWatch.OpenedFiles();
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(", ")));
    QVERIFY(!fifoWatch.SawReader());
  }

 private:
  std::unique_ptr<platform::Window> main_;
};

QTEST_MAIN(SaveDialogTest)
#include "savedialog_test.moc"
