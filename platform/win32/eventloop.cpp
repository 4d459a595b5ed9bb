// @brief The message loop and the pump over the thread's message queue.
#include "platform/eventloop.h"

#include "platform/application.h"
#include "platform/win32/native.h"

namespace cdist::platform {

namespace {
bool quitRequested = false;

bool IsDialog(HWND hwnd) {
  wchar_t name[16];
  return GetClassNameW(hwnd, name, 16) && std::wstring_view(name) == L"#32770";
}
}  // namespace

namespace win32 {

void ProcessMessage(MSG& message) {
  if (message.message == WM_QUIT) {
    quitRequested = true;
    return;
  }
  if (PreTranslateKey(message)) return;
  // A dialog's keys (Tab, Enter, Escape, access keys) are the dialog manager's.
  if (HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
      root && IsDialog(root) && IsDialogMessageW(root, &message))
    return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace win32

void PumpMessages() {
  // After a failure the remaining messages are still handled, but no handler runs (RunHandler).
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) win32::ProcessMessage(message);
  RethrowHandlerFailure();
}

void WaitMessage() {
  // A failure kept by a nested loop (a modal box) must not wait for the next message.
  RethrowHandlerFailure();
  MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  PumpMessages();
}

void PostQuitMessage() { ::PostQuitMessage(0); }

bool QuitRequested() { return quitRequested; }

void ClearQuitRequest() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  quitRequested = false;
}

void RunMessageLoop(Window* window) {
  SetApplicationMainWindow(window);
  window->Show();
  while (!quitRequested) {
    WaitMessage();
    PumpMessages();
  }
  delete window;
}

}  // namespace cdist::platform
