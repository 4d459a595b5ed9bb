// @brief SIGINT, SIGTERM and SIGHUP end a search on the command line as Stop does in the window
// (POSIX).
#include "cli/stopsignal.h"

#include <signal.h>

namespace cdist::cli {

namespace {

// A handler may touch nothing but lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
static_assert(std::atomic<std::atomic<std::uint8_t>*>::is_always_lock_free);

std::atomic<bool> stopRequested{false};
std::atomic<std::atomic<std::uint8_t>*> pendingFlag{nullptr};

extern "C" void OnStopSignal(int) {
  stopRequested.store(true, std::memory_order_relaxed);
  if (std::atomic<std::uint8_t>* pending = pendingFlag.load(std::memory_order_relaxed))
    pending->store(1, std::memory_order_relaxed);
}

void Catch(int signal) {
  struct sigaction old {};
  if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the writes carry on as if nothing had happened
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallStopSignals(std::atomic<std::uint8_t>& pending) {
  pendingFlag.store(&pending, std::memory_order_relaxed);
  Catch(SIGINT);
  Catch(SIGTERM);
  Catch(SIGHUP);  // a closed terminal or session
  // Past a file-size limit the write fails with EFBIG instead, and the save cleans up after it.
  ::signal(SIGXFSZ, SIG_IGN);
}

bool StopRequested() {
  return stopRequested.load(std::memory_order_relaxed);
}

}  // namespace cdist::cli
