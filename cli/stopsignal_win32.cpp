// @brief Ctrl-C, Ctrl-Break and closing the console end a search on the command line as Stop
// does in the window (Windows).
#include <windows.h>

#include "cli/stopsignal.h"

namespace cdist::cli {

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<std::atomic<std::uint8_t>*> pendingFlag{nullptr};

// Runs on a thread that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
    return FALSE;
  stopRequested.store(true, std::memory_order_relaxed);
  if (std::atomic<std::uint8_t>* pending = pendingFlag.load(std::memory_order_relaxed))
    pending->store(1, std::memory_order_relaxed);
  // The system ends the process as soon as a close event's handler returns: holding it here
  // lets the words found be written (the program exits on its own, within the system's grace
  // period of a few seconds).
  if (event == CTRL_CLOSE_EVENT) ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

// A process started with Ctrl-C ignored is not called for it, so that stays ignored.
void InstallStopSignals(std::atomic<std::uint8_t>& pending) {
  pendingFlag.store(&pending, std::memory_order_relaxed);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopRequested() {
  return stopRequested.load(std::memory_order_relaxed);
}

}  // namespace cdist::cli
