// @brief Message boxes with the error icon and one OK button.
#include "platform/messagebox.h"

#include <QMessageBox>

#include "platform/qt/native.h"
#include "platform/window.h"

namespace cdist::platform {

void ShowErrorBox(Window* owner, const std::string& text, const std::string& caption) {
  if (HookedMessageBox(owner, text, caption)) return;
  QMessageBox box(QMessageBox::Critical, qt::ToQt(caption), qt::ToQt(text), QMessageBox::Ok,
                  owner ? qt::Widget(*owner) : nullptr);
  box.exec();
}

}  // namespace cdist::platform
