// @brief Message boxes with the error icon and one OK button.
#include "platform/messagebox.h"

#include <QMessageBox>

namespace cdist::platform {

namespace {
MessageBoxHook hook;
}  // namespace

void SetMessageBoxHook(MessageBoxHook newHook) { hook = std::move(newHook); }

void ShowErrorBox(QWidget* owner, const QString& text, const QString& caption) {
  if (hook) {
    hook(owner, text, caption);
    return;
  }
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace cdist::platform
