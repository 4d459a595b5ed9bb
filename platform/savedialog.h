// @brief The save-file dialog: two file types, overwrite confirmation, a folder that must exist,
// name and type remembered.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cdist::platform {

class Window;

class SaveDialog {
 public:
  static constexpr int TextType = 1;
  static constexpr int BinaryType = 2;
  // In type order: index 1 is the first entry.
  static std::vector<std::string> FileTypes() {
    return {"Text Files (*.txt)", "Binary Files (*.bin)"};
  }
  // The pattern of each type, in the same order.
  static std::vector<std::string> FilePatterns() { return {"*.txt", "*.bin"}; }

  explicit SaveDialog(Window* owner = nullptr) : owner_(owner) {}
  void SetOwner(Window* owner) { owner_ = owner; }

  // Modal. True when the user confirmed; FileName() and FilterIndex() then hold the choice and
  // prefill the next use. A cancelled use changes neither. The name is used as chosen: no
  // extension is added, and its folder must exist.
  bool Execute();
  // A full path, UTF-8.
  const std::string& FileName() const { return fileName_; }
  int FilterIndex() const { return filterIndex_; }  // 1-based; 0 before the first use

 private:
  // Shows the backend's dialog, opening with name and type; on confirmation both hold the choice.
  bool Run(std::string& name, int& type);

  Window* owner_;
  std::string fileName_;
  int filterIndex_ = 0;
};

// While set, Execute asks the hook instead of showing the dialog (tests answer it without a
// human). It gets the name and the 1-based type the dialog would open with, and returns whether
// the user confirmed, with the choice in the same two arguments.
using SaveDialogHook = std::function<bool(std::string& fileName, int& filterIndex)>;
void SetSaveDialogHook(SaveDialogHook hook);

}  // namespace cdist::platform
