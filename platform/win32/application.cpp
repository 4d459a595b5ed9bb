// @brief The Win32 application: common controls, our window classes, the main window, the
// screen, the icon, the report before the window stands, and the tick count.
#include "platform/application.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include "platform/eventloop.h"
#include "platform/messagebox.h"
#include "platform/ticks.h"
#include "platform/win32/native.h"

namespace cdist::platform {

namespace {

Window* mainWindow = nullptr;
HICON applicationIcon = nullptr;

// The icon of the program's resources (codedistance.rc), when the module has one.
HICON LoadApplicationIcon() {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                       0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

bool RegisterClass(const wchar_t* name, WNDPROC procedure, HICON icon) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

struct Application::Native {};

Application::Application(int&, char**) : native_(std::make_unique<Native>()) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  applicationIcon = LoadApplicationIcon();
  if (!RegisterClass(win32::MainWindowClass, win32::MainWindowProc, applicationIcon) ||
      !RegisterClass(win32::PanelClass, win32::PanelProc, nullptr)) {
    std::fprintf(stderr, "codedistance: cannot start: the window classes cannot be registered\n");
    ShowStartupFailure("The window classes cannot be registered.");
    std::exit(1);
  }
}

Application::~Application() = default;

// The system reports its own failures from here on as before: nothing to switch.
void Application::StartupDone() {}

void SetApplicationMainWindow(Window* window) { mainWindow = window; }
Window* ApplicationMainWindow() { return mainWindow; }

Rect ScreenRect() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Rect ScreenWorkArea() {
  RECT area;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return ScreenRect();
  return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

// The icon comes with the program's resources and its window class; the desktop entry's name
// means nothing here.
void InstallApplicationIcon(const std::string&) {}

void ShowStartupFailure(const std::string& text) {
  if (HookedMessageBox(nullptr, text, "Error")) return;
  MessageBoxW(nullptr, win32::Widen(text).c_str(), L"Error", MB_ICONERROR | MB_OK | MB_TASKMODAL);
}

std::uint32_t TickCount() { return GetTickCount(); }

namespace win32 {
// Shared icons stay loaded for the process, one per size asked for.
HICON ApplicationIcon(int size) {
  if (!applicationIcon) return nullptr;
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                       size, size, LR_SHARED));
}
}  // namespace win32

}  // namespace cdist::platform
