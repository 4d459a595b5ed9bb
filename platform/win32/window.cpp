// @brief The top-level window: status bar in simple mode, docking, smallest size, default button,
// keyboard navigation between its controls, and the close guard.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "platform/application.h"
#include "platform/eventloop.h"
#include "platform/navigation.h"
#include "platform/win32/native.h"
#include "search/exception.h"

namespace cdist::platform {

namespace win32 {

namespace {

// Puts the top-level window on top of a Win32 frame: window messages and pre-translated keys come
// in, and per-window state decides what they do. The window procedure finds the Window object
// behind a handle and works on its WindowState, which the public methods fill with docked
// controls, margin, smallest size, default button and close guard. Sizes are held in layout pixels
// and scaled by the stored DPI where they meet the system, so that DPI must be current before
// anything is placed. Keys take another path: the message loop offers them to PreTranslateKey
// before dispatch. Closing only hides the window; its objects and fonts go in the destructor.
constexpr DWORD MainStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// Only a top-level window carries a WindowState. The constructor makes it before the handle is
// tagged, so a message that finds its Window finds the state too.
WindowState& State(const Window& window) { return *window.Native().window; }

// In device pixels, measured from the live bar, and 0 without one, so callers can add or subtract
// it unconditionally.
int BarHeight(const WindowState& state) {
  if (!state.statusBar) return 0;
  RECT r;
  GetWindowRect(state.statusBar, &r);
  return r.bottom - r.top;
}

// Lays out the docked controls in the order they were docked. A left-docked control keeps its
// width and takes its strip off the area; any other fills what is left without shrinking it, so a
// left dock added after a filling one overlaps it. With margin 2 at 96 DPI and a client area 500
// wide, a left control 150 wide covers 2 to 152 and the next starts at 154.
void Realign(Window& window) {
  WindowState& state = State(window);
  HWND hwnd = Handle(window);
  // The bar places itself along the bottom edge when it gets WM_SIZE, so this comes before its
  // height is used.
  if (state.statusBar) SendMessageW(state.statusBar, WM_SIZE, 0, 0);
  RECT client;
  GetClientRect(hwnd, &client);
  const int m = ToDevice(state.alignMargin, state.dpi);
  RECT area{client.left + m, client.top + m, client.right - m, client.bottom - BarHeight(state) - m};
  for (const WindowState::Docked& docked : state.docked) {
    HWND control = Handle(*docked.control);
    if (docked.dock == Window::Dock::Left) {
      RECT r;
      GetWindowRect(control, &r);
      const int width = r.right - r.left;
      MoveWindow(control, area.left, area.top, width, area.bottom - area.top, TRUE);
      area.left += width + m;
    } else {
      MoveWindow(control, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 TRUE);
    }
  }
}

// A control that takes the focus by Tab or an arrow key now: a tab stop that is visible and
// enabled, on enabled panels.
bool Eligible(HWND hwnd) {
  if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP) || !IsWindowVisible(hwnd)) return false;
  // The walk stops at the first window without WS_CHILD, so the enabled state of the top-level
  // window itself is not tested.
  for (HWND w = hwnd; w && (GetWindowLongW(w, GWL_STYLE) & WS_CHILD); w = GetParent(w))
    if (!IsWindowEnabled(w)) return false;
  return true;
}

// The order of Controls() is the Tab order. The list is built anew for each key, so controls
// shown, hidden, enabled or disabled since the last one are taken into account.
std::vector<HWND> TabStops(const Window& window) {
  std::vector<HWND> stops;
  for (const auto& control : window.Controls())
    if (Eligible(Handle(*control))) stops.push_back(Handle(*control));
  return stops;
}

// A null handle or a window without a control counts as a panel, a kind that keeps no keys for
// itself.
Kind KindOf(HWND hwnd) {
  Control* control = ControlOf(hwnd);
  return control ? control->Native().kind : Kind::Panel;
}

// Edit boxes move their caret with Left and Right; lists scroll with the vertical keys.
bool KeepsKey(HWND focus, WPARAM key) {
  const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
  switch (KindOf(focus)) {
    case Kind::Edit:
      return horizontal;
    case Kind::List:
      return !horizontal;
    default:
      return false;
  }
}

// Page Up and Page Down count as arrows here; NearestInDirection treats them as Up and Down.
bool IsArrowKey(WPARAM key) {
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_PRIOR ||
         key == VK_NEXT;
}

// Window coordinates give the controls on different panels one common origin, so their centres can
// be compared.
Point CentreInWindow(HWND window, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(window, &centre);
  return {centre.x, centre.y};
}

// Finds the tab stop nearest to the focus in the key's direction, or null when there is none that
// way. Only the centres are compared, not the edges.
HWND NearestInDirection(const Window& window, HWND from, WPARAM key) {
  HWND hwnd = Handle(window);
  // The two vectors run in parallel: the index chosen among the centres picks the handle here, so
  // they must be filled together.
  std::vector<HWND> candidates;
  std::vector<Point> centres;
  for (HWND stop : TabStops(window)) {
    if (stop == from) continue;
    candidates.push_back(stop);
    centres.push_back(CentreInWindow(hwnd, stop));
  }
  Direction direction = Direction::Right;
  if (key == VK_UP || key == VK_PRIOR) direction = Direction::Up;
  if (key == VK_DOWN || key == VK_NEXT) direction = Direction::Down;
  if (key == VK_LEFT) direction = Direction::Left;
  const int best =
      platform::NearestInDirection(CentreInWindow(hwnd, from), centres, direction);
  return best < 0 ? nullptr : candidates[static_cast<std::size_t>(best)];
}

void ScrollList(HWND list, WPARAM key) {
  WPARAM action = SB_LINEDOWN;
  switch (key) {
    case VK_UP: action = SB_LINEUP; break;
    case VK_DOWN: action = SB_LINEDOWN; break;
    case VK_PRIOR: action = SB_PAGEUP; break;
    case VK_NEXT: action = SB_PAGEDOWN; break;
    case VK_HOME: action = SB_TOP; break;
    case VK_END: action = SB_BOTTOM; break;
  }
  SendMessageW(list, WM_VSCROLL, action, 0);
}

void SetIcons(HWND hwnd, int dpi) {
  if (HICON big = ApplicationIcon(MetricAtDpi(SM_CXICON, dpi)))
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (HICON small = ApplicationIcon(MetricAtDpi(SM_CXSMICON, dpi)))
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// The status bar's text in the system's status font at dpi; where the system cannot tell it,
// the bar keeps the font it has.
void SetStatusFont(Window& window) {
  WindowState& state = State(window);
  static const auto forDpi = reinterpret_cast<SystemParametersInfoForDpiFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"),
                                             "SystemParametersInfoForDpi")));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!state.statusBar || !forDpi ||
      !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(state.dpi)))
    return;
  HFONT font = CreateFontIndirectW(&metrics.lfStatusFont);
  if (!font) return;
  // The state owns the font from here on, and the destructor deletes it after the bar that draws
  // with it is gone.
  state.fonts.push_back({FontSpec{}, state.dpi, font});
  SendMessageW(state.statusBar, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// Every font made again and every control placed again at the window's DPI.
void ApplyDpi(Window& window) {
  const int dpi = State(window).dpi;
  // The window comes first because its own font is the one that children created later copy.
  std::vector<Control*> all{&window};
  for (const auto& control : window.Controls()) all.push_back(control.get());
  for (Control* control : all) {
    NativeControl& native = control->Native();
    if (native.fontSpec) {
      // Without a new font the control keeps the one it has, and is still placed at the new scale.
      if (HFONT font = FontFor(window, *native.fontSpec)) {
        native.font = font;
        SendMessageW(native.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      }
    }
    PlaceAtDpi(*control, dpi);
  }
  SetStatusFont(window);
  SetIcons(Handle(window), dpi);
}

void FocusControl(Window& window, HWND control) {
  // Saved before the focus moves, so that a later activation of the window returns to this
  // control.
  State(window).savedFocus = control;
  ::SetFocus(control);
}

// Asks the guard, records the answer for Close, and on acceptance hides the window. Nothing is
// destroyed here: for the main window a quit is posted, and RunMessageLoop deletes the object once
// its loop ends.
void HandleClose(Window& window) {
  WindowState& state = State(window);
  bool accept = true;
  if (state.closeQuery) state.closeQuery(accept);
  // A failure on its way out of this pump, from the guard or before it, leaves the window open.
  if (HandlerFailurePending()) accept = false;
  // A guard that throws skips this line; the false that Close stored beforehand then stands as the
  // answer.
  state.lastCloseAccepted = accept;
  if (!accept) return;
  ShowWindow(Handle(window), SW_HIDE);
  if (ApplicationMainWindow() == &window) platform::PostQuitMessage();
}

}  // namespace

// Handles keys only for windows with key navigation switched on, and tries Tab, Enter, list
// scrolling and arrows in that order. Returning true consumes the message, so the focused control
// never sees the key; false lets it go on to translation and dispatch.
bool PreTranslateKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  Window* window = WindowOf(message.hwnd);
  if (!window || !State(*window).keyNavigation) return false;
  // The high bit is set while a key is held, so combinations with Ctrl or Alt are left to others.
  if ((GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000) return false;
  WindowState& state = State(*window);
  HWND focus = GetFocus();
  const WPARAM key = message.wParam;

  if (key == VK_TAB) {
    const std::vector<HWND> stops = TabStops(*window);
    if (stops.empty()) return true;
    const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // The size of the list stands for "focus is on no tab stop"; Tab then goes to the first stop
    // and Shift+Tab to the last.
    std::size_t at = stops.size();
    for (std::size_t i = 0; i < stops.size(); ++i)
      if (stops[i] == focus) at = i;
    std::size_t next = 0;
    if (at == stops.size()) {
      next = back ? stops.size() - 1 : 0;
    } else {
      // The size is added before subtracting because the index is unsigned and must not fall below
      // zero. With three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2, and going forward
      // from 2 gives 0.
      next = back ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
    }
    FocusControl(*window, stops[next]);
    return true;
  }

  if (key == VK_RETURN && state.defaultButton) {
    HWND button = Handle(*state.defaultButton);
    const Kind kind = KindOf(focus);
    // Enter presses the default button from that button itself, an edit box or a list. On another
    // button it is left alone, so that button can deal with it.
    if (focus != button && kind != Kind::Edit && kind != Kind::List) return false;
    // A hidden or disabled default button is not pressed, but Enter is still consumed.
    if (Eligible(button)) {
      FocusControl(*window, button);
      if (state.defaultButton->Native().onClick) state.defaultButton->Native().onClick();
    }
    return true;
  }

  // The list has no current line to move: its keys scroll it.
  if (KindOf(focus) == Kind::List && (KeepsKey(focus, key) || key == VK_HOME || key == VK_END)) {
    ScrollList(focus, key);
    return true;
  }
  if (!IsArrowKey(key) || !focus || KeepsKey(focus, key)) return false;
  // The focus does not wrap round: with nothing in that direction it stays where it is.
  HWND next = NearestInDirection(*window, focus, key);
  if (next) {
    FocusControl(*window, next);
    return true;
  }
  // A button would otherwise hand the arrow to the dialog manager's idea of a group.
  return KindOf(focus) == Kind::Button;
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing may unwind through the system's code: a failure is kept for the pump to raise.
  try {
    // Null for messages that arrive while the window is still being created, before it is tagged;
    // those go to the default procedure.
    Window* window = WindowOf(hwnd);
    if (window) {
      WindowState& state = State(*window);
      switch (message) {
        case WM_COMMAND:
          // lParam is the handle of the child that sent the command; commands from menus and
          // accelerators carry none and are dropped.
          if (lParam) HandleCommand(wParam, lParam);
          return 0;
        case WM_SIZE:
          Realign(*window);
          return 0;
        case WM_GETMINMAXINFO: {
          auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
          // A size of zero or less leaves the system's own limit for that dimension.
          if (state.minOuterSize.cx > 0)
            info->ptMinTrackSize.x = ToDevice(state.minOuterSize.cx, state.dpi);
          if (state.minOuterSize.cy > 0)
            info->ptMinTrackSize.y = ToDevice(state.minOuterSize.cy, state.dpi);
          return 0;
        }
        case WM_DPICHANGED: {
          // Moved to a screen of another scale: the system suggests the frame at the new scale.
          state.dpi = LOWORD(wParam);
          // Controls and fonts are scaled before the frame, so the layout that follows the resize
          // already works with the new sizes.
          ApplyDpi(*window);
          const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
          SetWindowPos(hwnd, nullptr, suggested.left, suggested.top,
                       suggested.right - suggested.left, suggested.bottom - suggested.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
          // Needed even if the frame keeps its size and no WM_SIZE comes, since the margin and the
          // bar's font may have changed.
          Realign(*window);
          return 0;
        }
        case WM_CLOSE:
          HandleClose(*window);
          return 0;
        case WM_ACTIVATE:
          if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Only a focus inside this window is worth remembering; anything else would pull the
            // focus elsewhere on return.
            if (focus && IsChild(hwnd, focus)) state.savedFocus = focus;
            return 0;
          }
          // The saved control may have been destroyed meanwhile, hence IsWindow. A minimized
          // window takes the default handling instead.
          if (state.savedFocus && IsWindow(state.savedFocus) && !IsIconic(hwnd)) {
            ::SetFocus(state.savedFocus);
            return 0;
          }
          break;
        case WM_SETFOCUS:
          // The frame has no use for the focus itself, so it passes it on to the control that had
          // it last.
          if (state.savedFocus && IsWindow(state.savedFocus)) ::SetFocus(state.savedFocus);
          return 0;
        default:
          break;
      }
    }
  } catch (...) {
    KeepHandlerFailure(std::current_exception());
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win32

// Creates the window hidden, since the style lacks WS_VISIBLE, at a provisional size of 300 by 300
// device pixels; Show makes it appear. The DPI can be asked for only once the handle exists, and
// the icons are then chosen for it.
Window::Window(const std::string& caption, const std::string& name)
    : Control(nullptr, name, NativeControlPtr(new NativeControl)) {
  NativeControl& native = Native();
  native.kind = win32::Kind::Window;
  native.window = std::make_unique<win32::WindowState>();
  native.hwnd = CreateWindowExW(0, win32::MainWindowClass, win32::Widen(caption).c_str(),
                                win32::MainStyle, CW_USEDEFAULT, CW_USEDEFAULT, 300, 300, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!native.hwnd) throw Exception("The window system could not create the window");
  win32::Tag(*this);
  native.window->dpi = win32::WindowDpi(native.hwnd);
  win32::SetIcons(native.hwnd, native.window->dpi);
}

// The order matters: handlers are silenced, the system window goes together with its children,
// then the objects, and last the fonts those windows were drawing with.
Window::~Window() {
  if (ApplicationMainWindow() == this) SetApplicationMainWindow(nullptr);
  win32::WindowState& state = *Native().window;
  // The handlers stay quiet while the windows go: they refer to the objects this window owns.
  for (const auto& control : controls_) {
    control->Native().onClick = nullptr;
    control->Native().onEnter = nullptr;
  }
  state.closeQuery = nullptr;
  DestroyWindow(Native().hwnd);
  ReleaseAll();
  for (const win32::MadeFont& font : state.fonts) DeleteObject(font.handle);
}

// Releases the newest first, so an object may still refer to those added before it. A vector's own
// clear promises no such order.
void Window::ReleaseAll() {
  while (!controls_.empty()) controls_.pop_back();
  while (!owned_.empty()) owned_.pop_back();
}

// Takes layout pixels and excludes the status bar. At 144 DPI, 400 by 300 becomes 600 by 450
// device pixels, plus the bar and the frame.
void Window::SetClientSize(int width, int height) {
  const win32::WindowState& state = *Native().window;
  RECT r{0, 0, win32::ToDevice(width, state.dpi),
         win32::ToDevice(height, state.dpi) + win32::BarHeight(state)};
  win32::AdjustOuterRect(r, static_cast<DWORD>(GetWindowLongW(Native().hwnd, GWL_STYLE)),
                         static_cast<DWORD>(GetWindowLongW(Native().hwnd, GWL_EXSTYLE)), state.dpi);
  // The adjusted rectangle starts at negative coordinates, so the size is the difference of its
  // edges.
  SetWindowPos(Native().hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The counterpart of SetClientSize: the area above the status bar, back in layout pixels.
Rect Window::ClientRect() const {
  const win32::WindowState& state = *Native().window;
  RECT r;
  GetClientRect(Native().hwnd, &r);
  return {0, 0, win32::ToLayout(r.right - r.left, state.dpi),
          win32::ToLayout(r.bottom - r.top - win32::BarHeight(state), state.dpi)};
}

Rect Window::OuterRect() const { return ScreenBounds(); }

void Window::SetAlignMargin(int margin) {
  Native().window->alignMargin = margin;
  win32::Realign(*this);
}

// Keeps a plain pointer that every later Realign follows, so the control must live as long as the
// window is laid out.
void Window::DockControl(Control& control, Dock dock) {
  Native().window->docked.push_back({&control, dock});
  win32::Realign(*this);
}

// Stores the limit in layout pixels for the next WM_GETMINMAXINFO; a window that is already
// smaller is not resized here.
void Window::SetMinTrackSize(int outerWidth, int outerHeight) {
  Native().window->minOuterSize = {outerWidth, outerHeight};
}

void Window::SetStatusText(const std::string& text) {
  win32::WindowState& state = *Native().window;
  // The bar is created with the first text. Failure throws before the stored text changes.
  if (!state.statusBar) {
    state.statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                                      WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                      Native().hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!state.statusBar) throw Exception("The window system could not create the status bar");
    // Simple mode shows one text across the whole bar instead of separate parts.
    SendMessageW(state.statusBar, SB_SIMPLE, TRUE, 0);
    // The window grows by the bar, so that the client area above it keeps its size.
    RECT outer;
    GetWindowRect(Native().hwnd, &outer);
    SetWindowPos(Native().hwnd, nullptr, 0, 0, outer.right - outer.left,
                 outer.bottom - outer.top + win32::BarHeight(state),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    win32::Realign(*this);
  }
  state.statusText = text;
  const std::wstring wide = win32::Widen(text);
  SendMessageW(state.statusBar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide.c_str()));
  // Painted now: between two pumps of a running search nothing else would paint it.
  UpdateWindow(state.statusBar);
}

std::string Window::StatusText() const {
  // The bar gives back only the texts of its parts, not the simple one.
  return Native().window->statusText;
}

// In layout pixels relative to the client area, or an empty rectangle before the first status
// text.
Rect Window::StatusBarBounds() const {
  HWND bar = Native().window->statusBar;
  if (!bar) return {};
  RECT r;
  GetWindowRect(bar, &r);
  // The rectangle is passed as two points, its corners, to be moved from screen to client
  // coordinates.
  MapWindowPoints(nullptr, Native().hwnd, reinterpret_cast<POINT*>(&r), 2);
  const int dpi = Native().window->dpi;
  return {win32::ToLayout(r.left, dpi), win32::ToLayout(r.top, dpi),
          win32::ToLayout(r.right - r.left, dpi), win32::ToLayout(r.bottom - r.top, dpi)};
}

void Window::EnableKeyNavigation() { Native().window->keyNavigation = true; }

// Null leaves the window without a default button. The styles change only the look; Enter is
// handled in PreTranslateKey, which is why key navigation is switched on here. The pointer is not
// owned, and the button must outlive its role because the next call restyles it.
void Window::SetDefaultButton(Button* button) {
  win32::WindowState& state = *Native().window;
  if (state.defaultButton)
    SendMessageW(win32::Handle(*state.defaultButton), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  state.defaultButton = button;
  if (button) SendMessageW(win32::Handle(*button), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  state.keyNavigation = true;
}

Button* Window::DefaultButton() const { return Native().window->defaultButton; }

void Window::SetCloseQuery(std::function<void(bool& accept)> query) {
  Native().window->closeQuery = std::move(query);
}

// SendMessageW returns only after HandleClose has run, so the answer can be read straight away. It
// is reset first, so a guard that fails reads as a refusal rather than as an earlier answer.
bool Window::Close() {
  Native().window->lastCloseAccepted = false;
  SendMessageW(Native().hwnd, WM_CLOSE, 0, 0);
  return Native().window->lastCloseAccepted;
}

// Centres on the primary screen, in device pixels, taking the whole outer frame into account.
void Window::CenterOnScreen() {
  RECT r;
  GetWindowRect(Native().hwnd, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // Halves rounded down, also when the window is larger than the screen.
  const auto floorHalf = [](int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); };
  SetWindowPos(Native().hwnd, nullptr, floorHalf(GetSystemMetrics(SM_CXSCREEN) - width),
               floorHalf(GetSystemMetrics(SM_CYSCREEN) - height), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Show() {
  ShowWindow(Native().hwnd, SW_SHOW);
  UpdateWindow(Native().hwnd);
  SetForegroundWindow(Native().hwnd);
}

// Null when the focus is outside this window or on the frame itself, since IsChild does not count
// a window as its own child.
Control* Window::FocusedControl() const {
  HWND focus = GetFocus();
  if (!focus || !IsChild(Native().hwnd, focus)) return nullptr;
  return win32::ControlOf(focus);
}

// Walks down from the window to the innermost child under the point and returns the deepest one
// that has a control. A child without one, such as the status bar, yields the control around it; a
// point on the caption or border yields the window itself.
Control* Window::ControlAt(const Point& screenPoint) const {
  RECT outer;
  GetWindowRect(Native().hwnd, &outer);
  const POINT point{screenPoint.x, screenPoint.y};
  if (!PtInRect(&outer, point)) return nullptr;
  Control* found = const_cast<Window*>(this);
  HWND at = Native().hwnd;
  for (;;) {
    POINT local = point;
    ScreenToClient(at, &local);
    // Looks one level down at a time and skips hidden children but not disabled ones. It returns
    // the parent when no child is hit and null outside the client area; both end the walk.
    HWND child = ChildWindowFromPointEx(at, local, CWP_SKIPINVISIBLE);
    if (!child || child == at) break;
    at = child;
    if (Control* control = win32::ControlOf(child)) found = control;
  }
  return found;
}

}  // namespace cdist::platform
