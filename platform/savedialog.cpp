// @brief The save-file dialog, Qt's own rather than the desktop's, so it behaves alike everywhere.
#include "platform/savedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include "platform/messagebox.h"

namespace cdist::platform {

namespace {

SaveDialogHook hook;

// Qt's dialog accepts a name in a folder that does not exist; this one keeps asking instead.
class ExistingFolderFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo file(files.first());
      if (!file.isDir() && !QFileInfo(file.absolutePath()).isDir()) {
        ShowErrorBox(this,
                     QDir::toNativeSeparators(file.absolutePath()) +
                         "\nThe folder does not exist.\nCheck the name and try again.",
                     windowTitle());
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

void SetSaveDialogHook(SaveDialogHook newHook) {
  hook = std::move(newHook);
}

bool SaveDialog::Execute() {
  const QStringList types = FileTypes();
  QString name = fileName_;
  int type = filterIndex_ >= 1 && filterIndex_ <= types.size() ? filterIndex_ : 1;

  if (hook) {
    if (!hook(name, type)) return false;
  } else {
    NameOnlyIconProvider icons;
    ExistingFolderFileDialog dialog(owner_);
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(types);
    dialog.selectNameFilter(types[type - 1]);
    if (!name.isEmpty()) dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    name = dialog.selectedFiles().first();
    type = static_cast<int>(types.indexOf(dialog.selectedNameFilter())) + 1;
  }
  fileName_ = name;
  filterIndex_ = type;
  return true;
}

}  // namespace cdist::platform
