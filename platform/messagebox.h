// @brief Message boxes with the error icon and one OK button, and a seam for tests.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace cdist::platform {

// Modal: returns once the user dismissed the box.
void ShowErrorBox(QWidget* owner, const QString& text, const QString& caption = "Error");

// While set, boxes go to the hook instead of the screen (tests see them without blocking).
using MessageBoxHook = std::function<void(QWidget* owner, const QString& text, const QString& caption)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace cdist::platform
