// @brief The save-file dialog, Qt's own rather than the desktop's, so it behaves alike everywhere.
#include "platform/savedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>

#include "platform/messagebox.h"
#include "platform/qt/native.h"
#include "platform/window.h"

namespace cdist::platform {

namespace {

// Qt's dialog accepts a name in a folder that does not exist; this one keeps asking instead.
class ExistingFolderFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo file(files.first());
      if (!file.isDir() && !QFileInfo(file.absolutePath()).isDir()) {
        const QString text = QDir::toNativeSeparators(file.absolutePath()) +
                             "\nThe folder does not exist.\nCheck the name and try again.";
        if (!HookedMessageBox(nullptr, text.toStdString(), windowTitle().toStdString())) {
          QMessageBox box(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
          box.exec();
        }
        return;
      }
    }
    QFileDialog::accept();
  }
};

// Qt's own provider guesses a file's type from its content where the name leaves a doubt, and a
// read blocks for good on entries such as /proc/kmsg; the dialog would freeze with it.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    const QMimeType mime = TypeByName(info);
    QIcon themed = QIcon::fromTheme(mime.iconName());
    if (themed.isNull()) themed = QIcon::fromTheme(mime.genericIconName());
    return themed.isNull() ? icon(File) : themed;
  }

  QString type(const QFileInfo& info) const override {
    if (info.isRoot() || info.isDir()) return QFileIconProvider::type(info);  // reads no content
    const QMimeType mime = TypeByName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  static QMimeType TypeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
};

}  // namespace

bool SaveDialog::Run(std::string& name, int& type) {
  QStringList types;
  for (const std::string& entry : FileTypes()) types << qt::ToQt(entry);
  NameOnlyIconProvider icons;
  ExistingFolderFileDialog dialog(owner_ ? qt::Widget(*owner_) : nullptr);
  dialog.setIconProvider(&icons);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(types);
  dialog.selectNameFilter(types[type - 1]);
  if (!name.empty()) dialog.selectFile(qt::ToQt(name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  name = qt::FromQt(dialog.selectedFiles().first());
  type = static_cast<int>(types.indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}

}  // namespace cdist::platform
