// @brief A user at the window, whichever backend it runs on: clicks, typed text and key presses go
// in as the window system delivers them, and each call then pumps, so a handler's failure comes
// out of the call that caused it.
#pragma once

#include <functional>
#include <string>

#include "platform/controls.h"
#include "platform/window.h"

namespace cdist::driver {

enum class Key { Tab, Return, Escape, Space, Backspace, Up, Down, Left, Right, PageUp, PageDown };

enum Modifiers : unsigned { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

// Shows the window and waits until it is active; false when it never became so.
bool ShowAndActivate(platform::Window& window);

// Gives the window a client area (status bar included) of that size, as dragging its frame
// would: the window system may keep it from getting smaller than its smallest size.
void ResizeClient(platform::Window& window, int width, int height);

// A left click in the middle of the control; a disabled one takes none.
void Click(platform::Control& control);
// A click that waits in the queue until the next pump, as one the user made meanwhile.
void QueueClick(platform::Button& button);
// Types the characters into the control that has the focus.
void Type(const std::string& text);
// Presses and releases the key at the control that has the focus.
void PressKey(Key key, unsigned modifiers = NoModifier);

// Runs task in a later pump: inside a running search's progress poll, or a modal loop. It runs as
// a handler does, so its failure comes out of that pump. Any thread may post.
void Post(std::function<void()> task);

// The modal dialog that is open and active (the prompt), as the user sees it: whether there is
// one, its title, the text of its item with that id, and its outer rectangle on the screen.
bool DialogOpen();
// Waits until such a dialog is open and has the keyboard; false when none came.
bool WaitForDialog();
std::string DialogTitle();
// Closes the open dialog by its close box.
void CloseDialog();
std::string DialogItemText(int id);
platform::Rect DialogFrame();

// The name of the focused control of the window, or "(none)".
std::string FocusedName(const platform::Window& window);

}  // namespace cdist::driver
