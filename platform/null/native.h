// @brief What lies behind the platform's objects in the null backend: plain records of texts,
// states and places, a queue of tasks for the message loop, and the dialog that is open. Tests
// drive it through the functions at the end, as a user would the window system.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogbox.h"
#include "platform/window.h"

namespace cdist::platform {

namespace null {

enum class Kind { Window, Panel, Label, Edit, Button, List };

// Fixed sizes of what the window system would decide.
inline constexpr Rect Screen{0, 0, 1280, 1024};
inline constexpr int FrameLeft = 8, FrameTop = 31, FrameRight = 8, FrameBottom = 8;
inline constexpr int StatusBarHeight = 20;
inline constexpr int SunkenEdge = 1;
inline constexpr DialogBaseUnits DialogBase{6, 13};  // Tahoma at 8 points on a 96-DPI screen

// What only a top-level window has.
struct WindowState {
  Point position;  // of the frame, on the screen
  Size client;     // the status bar included
  bool statusBar = false;
  std::string statusText;
  struct Docked {
    Control* control;
    Window::Dock dock;
  };
  std::vector<Docked> docked;
  int alignMargin = 2;
  Size minOuterSize;
  Button* defaultButton = nullptr;
  bool keyNavigation = false;
  std::function<void(bool&)> closeQuery;
  bool lastCloseAccepted = false;
  Control* focus = nullptr;
};

}  // namespace null

struct NativeControl {
  null::Kind kind = null::Kind::Panel;
  std::string text;
  bool enabled = true;
  bool visible = true;
  bool sunken = false;
  Rect bounds;                     // on the parent's client area
  std::vector<Control*> children;  // bottom to top
  std::optional<FontSpec> font;
  std::size_t selectionStart = 0, selectionEnd = 0;  // an edit box's, in bytes; the caret at the end
  std::function<void()> onClick;
  std::function<void()> onEnter;
  std::vector<std::string> lines;  // a list's
  int updateCount = 0;
  std::unique_ptr<null::WindowState> window;
};

namespace null {

WindowState& State(const Window& window);
// The control's top-left corner on its window's client area.
Point ClientOrigin(const Control& control);
// Visible and enabled, with every parent.
bool Usable(const Control& control);
// Gives the focus as the window system does: an edit box that gains it hears of it.
void Focus(Control& control);

// The shown window that takes the keys while no dialog is open.
Window* ActiveWindow();

// The dialog that is open, if one is.
struct OpenDialog {
  const DialogDescription* description = nullptr;
  DialogProc proc = nullptr;
  std::string title;
  std::vector<std::string> texts;  // per item
  int focus = -1;                  // item index
  std::size_t selectionStart = 0, selectionEnd = 0;  // the edit field's
  Rect frame;
  bool ended = false;
  int result = DialogFailed;
};
OpenDialog* CurrentDialog();
// Run once a dialog has opened, in place of a user (tests); none: the dialog waits for tasks.
void SetDialogScript(std::function<void()> script);

// Message boxes that went to no hook, in the order they were shown (each answered with OK).
struct ShownBox {
  Window* owner;
  std::string text;
  std::string caption;
};
std::vector<ShownBox>& ShownBoxes();

// The user's input: each goes to the open dialog, or else to the active window's focused
// control, and is handled at once.
enum class Key { Tab, Return, Escape, Space, Backspace, Up, Down, Left, Right, PageUp, PageDown };
enum Modifier : unsigned { Shift = 1, Ctrl = 2, Alt = 4 };
void PressKey(Key key, unsigned modifiers);
void TypeText(const std::string& text);
// The open dialog's close box.
void CloseDialog();
// A click on the control, or on a dialog's item by its id.
void Click(Control& control);
void ClickDialogItem(int id);
// Sets the client size (the status bar included) as dragging the frame would.
void ResizeClient(Window& window, int width, int height);

// Runs task in a later pump, as a handler; any thread may post.
void PostTask(std::function<void()> task);

}  // namespace null
}  // namespace cdist::platform
