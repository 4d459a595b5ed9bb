// @brief The save-file dialog: two file types, overwrite confirmation, name and type remembered.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace cdist::platform {

class SaveDialog {
 public:
  static constexpr int TextType = 1;
  static constexpr int BinaryType = 2;
  // In type order: index 1 is the first entry.
  static QStringList FileTypes() { return {"Text Files (*.txt)", "Binary Files (*.bin)"}; }

  explicit SaveDialog(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  // Modal. True when the user confirmed; FileName() and FilterIndex() then hold the choice and
  // prefill the next use. A cancelled use changes neither. The name is used as chosen: no
  // extension is added, and its folder must exist.
  bool Execute();
  QString FileName() const { return fileName_; }
  int FilterIndex() const { return filterIndex_; }  // 1-based; 0 before the first use

 private:
  QWidget* owner_;
  QString fileName_;
  int filterIndex_ = 0;
};

// While set, Execute asks the hook instead of showing the dialog (tests answer it without a
// human). It gets the name and the 1-based type the dialog would open with, and returns whether
// the user confirmed, with the choice in the same two arguments.
using SaveDialogHook = std::function<bool(QString& fileName, int& filterIndex)>;
void SetSaveDialogHook(SaveDialogHook hook);

}  // namespace cdist::platform
