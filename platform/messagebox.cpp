// @brief The test seam of the message boxes, shared by the backends.
#include "platform/messagebox.h"

namespace cdist::platform {

namespace {
MessageBoxHook hook;
}  // namespace

void SetMessageBoxHook(MessageBoxHook newHook) { hook = std::move(newHook); }

bool HookedMessageBox(Window* owner, const std::string& text, const std::string& caption) {
  if (!hook) return false;
  hook(owner, text, caption);
  return true;
}

}  // namespace cdist::platform
