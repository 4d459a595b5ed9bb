// @brief Message boxes: the system's own, with the error icon and one OK button.
#include "platform/messagebox.h"

#include "platform/win32/native.h"

namespace cdist::platform {

void ShowErrorBox(Window* owner, const std::string& text, const std::string& caption) {
  if (HookedMessageBox(owner, text, caption)) return;
  MessageBoxW(owner ? win32::Handle(*owner) : nullptr, win32::Widen(text).c_str(),
              win32::Widen(caption).c_str(), MB_ICONERROR | MB_OK);
}

}  // namespace cdist::platform
