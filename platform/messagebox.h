// @brief Message boxes with the error icon and one OK button, and a seam for tests.
#pragma once

#include <functional>
#include <string>

namespace cdist::platform {

class Window;

// Modal over owner (null: no owner): returns once the user dismissed the box.
void ShowErrorBox(Window* owner, const std::string& text, const std::string& caption = "Error");

// While set, boxes go to the hook instead of the screen (tests see them without blocking).
using MessageBoxHook =
    std::function<void(Window* owner, const std::string& text, const std::string& caption)>;
void SetMessageBoxHook(MessageBoxHook hook);
// The hook, if one is set and box went to it.
bool HookedMessageBox(Window* owner, const std::string& text, const std::string& caption);

}  // namespace cdist::platform
