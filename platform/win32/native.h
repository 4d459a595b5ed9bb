// @brief What lies behind the platform's objects in the Win32 backend: each control is a window
// of the system's own classes or of ours. Only this backend and its own tests include it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/window.h"

namespace cdist::platform {

namespace win32 {

enum class Kind { Window, Panel, Label, Edit, Button, List };

// The layout is given in pixels of a 96-DPI screen; the backend scales it by the window's DPI.
inline constexpr int LayoutDpi = 96;
inline int ToDevice(int value, int dpi) { return MulDiv(value, dpi, LayoutDpi); }
inline int ToLayout(int value, int dpi) { return MulDiv(value, LayoutDpi, dpi); }

// A font made for one DPI from the description it was asked for.
struct MadeFont {
  FontSpec asked;
  int dpi;
  HFONT handle;
};

// What only a top-level window has.
struct WindowState {
  int dpi = LayoutDpi;  // the window's, from its creation and every WM_DPICHANGED
  HWND statusBar = nullptr;
  std::string statusText;
  struct Docked {
    Control* control;
    Window::Dock dock;
  };
  std::vector<Docked> docked;
  int alignMargin = 2;
  SIZE minOuterSize{0, 0};
  Button* defaultButton = nullptr;
  bool keyNavigation = false;
  std::function<void(bool&)> closeQuery;
  bool lastCloseAccepted = false;
  HWND savedFocus = nullptr;  // given back when the window is activated again
  std::vector<MadeFont> fonts;  // released after the window
  int nextId = 100;
};

}  // namespace win32

struct NativeControl {
  HWND hwnd = nullptr;
  win32::Kind kind = win32::Kind::Panel;
  HFONT font = nullptr;  // the one its children copy when they are created
  std::optional<FontSpec> fontSpec;  // what font was asked for, to make it again at another DPI
  std::optional<Rect> layoutBounds;  // as SetBounds gave them, to place it again at another DPI
  std::function<void()> onClick;
  std::function<void()> onEnter;
  std::vector<std::string> lines;  // a list's lines, as added
  int updateCount = 0;
  std::unique_ptr<win32::WindowState> window;
};

namespace win32 {

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
std::string WindowText(HWND hwnd);

inline HWND Handle(const Control& control) { return control.Native().hwnd; }
// The control a window was made for, or null.
Control* ControlOf(HWND hwnd);
Window* WindowOf(HWND hwnd);  // the top-level Window of hwnd, or null

// Window classes of our own, registered by the Application.
inline constexpr wchar_t MainWindowClass[] = L"CodeDistanceWindow";
inline constexpr wchar_t PanelClass[] = L"CodeDistancePanel";
LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The program's icon at the sizes the system shows at dpi: big for Alt+Tab, small for the caption.
HICON ApplicationIcon(int size);

// The DPI a window is shown at (the system's where the system knows no other).
int WindowDpi(HWND hwnd);
// The outer rectangle of a client rectangle, with the frame as it is at dpi.
void AdjustOuterRect(RECT& rect, DWORD style, DWORD exStyle, int dpi);
int MetricAtDpi(int index, int dpi);
inline int DpiOf(Control& control) { return control.TopLevel().Native().window->dpi; }
// The font asked for, at the window's DPI, made once per window and DPI.
HFONT FontFor(Window& window, const FontSpec& asked);

// Creates a child control window; throws Exception when the system refuses.
template <typename T>
T& MakeChild(Control& parent, const std::string& name, Kind kind, DWORD exStyle,
             const wchar_t* className, const std::string& text, DWORD style);
HWND CreateChild(Control& parent, DWORD exStyle, const wchar_t* className, const std::wstring& text,
                 DWORD style);
void Tag(Control& control);
// Moves the control to its layout bounds at dpi, if it has any.
void PlaceAtDpi(Control& control, int dpi);

// WM_COMMAND from a child: clicks and focus gained, run as handlers.
void HandleCommand(WPARAM wParam, LPARAM lParam);
// Before translation: Tab, the arrow keys and Enter of a window with key navigation. True when
// the key was used.
bool PreTranslateKey(const MSG& message);
// One message of the queue, as the pump and the message loop handle it.
void ProcessMessage(MSG& message);

template <typename T>
T& MakeChild(Control& parent, const std::string& name, Kind kind, DWORD exStyle,
             const wchar_t* className, const std::string& text, DWORD style) {
  NativeControlPtr native(new NativeControl);
  native->kind = kind;
  native->hwnd = CreateChild(parent, exStyle, className, Widen(text), style);
  native->font = parent.Native().font;
  native->fontSpec = parent.Native().fontSpec;
  if (native->font) SendMessageW(native->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(native->font), FALSE);
  auto control = std::make_unique<T>(&parent, name, std::move(native));
  Tag(*control);
  return Control::Register(std::move(control));
}

}  // namespace win32
}  // namespace cdist::platform
