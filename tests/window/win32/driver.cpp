// @brief The user at the Win32 window: mouse and key messages posted to the control as the
// system would deliver them, with the keyboard state of the modifiers held.
#include "driver.h"

#include <windows.h>

#include <string_view>

#include "platform/eventloop.h"
#include "platform/win32/native.h"

namespace cdist::driver {

namespace {

// Plays the user from inside the window's own thread, which matters because focus, active window
// and keyboard state are kept per thread. Input becomes window messages, and the functions that
// click, type or press a key then pump the queue, so the effects are there on return. QueueClick
// and Post leave their message waiting for the next loop that runs. The dialog functions look at
// the thread's active window and find nothing unless it is a visible dialog.
constexpr wchar_t TaskWindowClass[] = L"CodeDistanceTestTasks";
constexpr UINT RunTask = WM_APP + 1;

// Takes over the function that Post allocated, so the unique_ptr frees it after its single run.
LRESULT CALLBACK TaskWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != RunTask) return DefWindowProcW(hwnd, message, wParam, lParam);
  std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
  platform::RunHandler(*task);
  return 0;
}

// Made on the first call, and its messages go to the thread that made it. Because tasks are
// addressed to a window, a dialog's modal loop dispatches them too; messages posted to the bare
// thread would be lost there.
HWND TaskWindow() {
  static HWND window = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TaskWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = TaskWindowClass;
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, TaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  return window;
}

// A child of a disabled panel still counts as enabled itself, so the whole parent chain is asked.
// Sent messages skip the system's own check, and a disabled button would receive them.
bool Usable(HWND hwnd) {
  for (HWND w = hwnd; w; w = GetParent(w))
    if (!IsWindowEnabled(w) || !IsWindowVisible(w)) return false;
  return true;
}

UINT VirtualKey(Key key) {
  switch (key) {
    case Key::Tab: return VK_TAB;
    case Key::Return: return VK_RETURN;
    case Key::Escape: return VK_ESCAPE;
    case Key::Space: return VK_SPACE;
    case Key::Backspace: return VK_BACK;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::Left: return VK_LEFT;
    case Key::Right: return VK_RIGHT;
    case Key::PageUp: return VK_PRIOR;
    case Key::PageDown: return VK_NEXT;
  }
  return 0;
}

HWND Target() {
  HWND focus = GetFocus();
  return focus ? focus : GetActiveWindow();
}

// Holds the modifiers in the thread's keyboard state while the key's messages are handled.
class HeldModifiers {
 public:
  explicit HeldModifiers(unsigned modifiers) {
    GetKeyboardState(saved_);
    BYTE state[256];
    GetKeyboardState(state);
    // 0x80 is the bit that GetKeyState reports as held down. The left key is set along with the
    // general one, so that either query agrees.
    if (modifiers & Shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    if (modifiers & Ctrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    if (modifiers & Alt) state[VK_MENU] = state[VK_LMENU] = 0x80;
    SetKeyboardState(state);
  }
  ~HeldModifiers() { SetKeyboardState(saved_); }

 private:
  BYTE saved_[256];
};

}  // namespace

bool ShowAndActivate(platform::Window& window) {
  HWND hwnd = platform::win32::Handle(window);
  window.Show();
  SetActiveWindow(hwnd);
  // Waits at most 200 rounds of 10 ms, about two seconds, for the activation to arrive.
  for (int i = 0; i < 200 && GetActiveWindow() != hwnd; ++i) {
    platform::PumpMessages();
    Sleep(10);
  }
  platform::PumpMessages();
  return GetActiveWindow() == hwnd;
}

void ResizeClient(platform::Window& window, int width, int height) {
  HWND hwnd = platform::win32::Handle(window);
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  platform::PumpMessages();
}

void Click(platform::Control& control) {
  HWND hwnd = platform::win32::Handle(control);
  if (Usable(hwnd)) {
    RECT r;
    GetClientRect(hwnd, &r);
    const LPARAM centre = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    // Sent, not posted: the click is handled before this returns, whatever waits in the queue.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    // A button reports its click on the release, so both messages are needed.
    SendMessageW(hwnd, WM_LBUTTONUP, 0, centre);
  }
  platform::PumpMessages();
}

// Posts the notification a clicked button sends its parent. Nothing is pumped, and the button's
// enabled state is not asked.
void QueueClick(platform::Button& button) {
  HWND hwnd = platform::win32::Handle(button);
  PostMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
               reinterpret_cast<LPARAM>(hwnd));
}

void Type(const std::string& text) {
  HWND target = Target();
  for (wchar_t c : platform::win32::Widen(text)) PostMessageW(target, WM_CHAR, c, 1);
  platform::PumpMessages();
}

void PressKey(Key key, unsigned modifiers) {
  // Must outlive the pump below, where the handlers read the modifiers.
  HeldModifiers held(modifiers);
  HWND target = Target();
  const UINT vk = VirtualKey(key);
  const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  const bool alt = (modifiers & Alt) != 0;
  // Repeat count 1, the scan code from bit 16, and bit 29 for Alt. Tab, scan code 0x0F, gives
  // 0x000F0001 going down and 0xC00F0001 coming up.
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? 1 << 29 : 0);
  const LPARAM up = down | (1u << 30) | (1u << 31);
  PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
  PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, up);
  platform::PumpMessages();
}

void Post(std::function<void()> task) {
  PostMessageW(TaskWindow(), RunTask, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

namespace {
HWND OpenDialog() {
  HWND active = GetActiveWindow();
  wchar_t name[16];
  if (!active || !IsWindowVisible(active) || !GetClassNameW(active, name, 16)) return nullptr;
  // The system's window class for dialogs.
  return std::wstring_view(name) == L"#32770" ? active : nullptr;
}
}  // namespace

bool DialogOpen() { return OpenDialog() != nullptr; }

bool WaitForDialog() {
  for (int i = 0; i < 200 && !OpenDialog(); ++i) {
    platform::PumpMessages();
    Sleep(10);
  }
  return OpenDialog() != nullptr;
}

std::string DialogTitle() {
  HWND dialog = OpenDialog();
  return dialog ? platform::win32::WindowText(dialog) : std::string();
}

void CloseDialog() {
  if (HWND dialog = OpenDialog()) SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  platform::PumpMessages();
}

std::string DialogItemText(int id) {
  HWND dialog = OpenDialog();
  HWND item = dialog ? GetDlgItem(dialog, id) : nullptr;
  return item ? platform::win32::WindowText(item) : std::string();
}

platform::Rect DialogFrame() {
  HWND dialog = OpenDialog();
  RECT r{};
  if (dialog) GetWindowRect(dialog, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string FocusedName(const platform::Window& window) {
  const platform::Control* focus = window.FocusedControl();
  return focus ? focus->Name() : "(none)";
}

}  // namespace cdist::driver
