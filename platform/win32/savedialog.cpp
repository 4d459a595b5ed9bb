// @brief The save dialog: the system's common one, explorer style.
#include "platform/savedialog.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commdlg.h>

#include "platform/win32/native.h"

namespace cdist::platform {

bool SaveDialog::Run(std::string& name, int& type) {
  // "description\0pattern\0" per type, and one more terminator.
  std::wstring filter;
  const std::vector<std::string> types = FileTypes();
  const std::vector<std::string> patterns = FilePatterns();
  for (std::size_t i = 0; i < types.size(); ++i) {
    filter += win32::Widen(types[i]) + L'\0';
    filter += win32::Widen(patterns[i]) + L'\0';
  }
  filter += L'\0';

  std::wstring file(32768, L'\0');
  const std::wstring proposed = win32::Widen(name);
  if (proposed.size() < file.size()) proposed.copy(file.data(), proposed.size());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_ ? win32::Handle(*owner_) : nullptr;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(type);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  // No default extension: the name is used as the user typed it.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER |
                 OFN_LONGNAMES | OFN_ENABLESIZING;
  if (!GetSaveFileNameW(&dialog)) return false;
  name = win32::Narrow(file.c_str());
  type = static_cast<int>(dialog.nFilterIndex);
  return true;
}

}  // namespace cdist::platform
