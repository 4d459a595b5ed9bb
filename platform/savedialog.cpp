// @brief What the save dialog remembers, and its test seam, shared by the backends.
#include "platform/savedialog.h"

namespace cdist::platform {

namespace {
SaveDialogHook hook;
}  // namespace

void SetSaveDialogHook(SaveDialogHook newHook) { hook = std::move(newHook); }

bool SaveDialog::Execute() {
  const int types = static_cast<int>(FileTypes().size());
  std::string name = fileName_;
  int type = filterIndex_ >= 1 && filterIndex_ <= types ? filterIndex_ : 1;
  if (!(hook ? hook(name, type) : Run(name, type))) return false;
  fileName_ = name;
  filterIndex_ = type;
  return true;
}

}  // namespace cdist::platform
