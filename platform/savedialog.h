// @brief The save-file dialog: two file types, overwrite confirmation, name and type remembered.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace cdist::platform {

class SaveDialog {
 public:
  explicit SaveDialog(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  // Modal. True when the user confirmed; FileName() and FilterIndex() then hold the choice and
  // prefill the next use. A cancelled use changes neither.
  bool Execute();
  QString FileName() const { return fileName_; }
  int FilterIndex() const { return filterIndex_; }  // 1-based; 0 before the first use

 private:
  QWidget* owner_;
  QString fileName_;
  int filterIndex_ = 0;
};

}  // namespace cdist::platform
