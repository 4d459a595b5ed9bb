// @brief The progress timer on a thread of its own that sleeps until the next tick is due (the
// Qt and null backends; the Win32 one has the multimedia timer).
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/progresstimer.h"
#include "search/exception.h"

namespace cdist::platform {

struct ProgressTimer::Native {
  Native(std::chrono::milliseconds interval, TickHandler onTick)
      : interval(interval), onTick(std::move(onTick)) {}
  void Run();

  const std::chrono::milliseconds interval;
  const TickHandler onTick;
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool enabled = false;
  bool quit = false;
  std::uint64_t run = 0;  // changes at every switch, so a sleeping thread knows its run is over
  std::chrono::steady_clock::time_point nextTick;
  std::thread thread;  // started at the first Enable
};

ProgressTimer::ProgressTimer(std::chrono::milliseconds interval, TickHandler onTick)
    : native_(std::make_unique<Native>(interval, std::move(onTick))) {}

ProgressTimer::~ProgressTimer() {
  Native& n = *native_;
  {
    std::lock_guard lock(n.mutex);
    n.quit = true;
  }
  n.wake.notify_all();
  if (n.thread.joinable()) n.thread.join();
}

void ProgressTimer::Enable() {
  Native& n = *native_;
  {
    std::lock_guard lock(n.mutex);
    if (n.enabled) return;
    n.enabled = true;
    ++n.run;
    n.nextTick = std::chrono::steady_clock::now() + n.interval;
  }
  if (!n.thread.joinable()) {
    try {
      n.thread = std::thread(&Native::Run, &n);
    } catch (const std::system_error&) {
      std::lock_guard lock(n.mutex);
      n.enabled = false;
      throw Exception("The progress timer could not be started");
    }
  }
  n.wake.notify_all();
}

void ProgressTimer::Disable() {
  Native& n = *native_;
  {
    std::lock_guard lock(n.mutex);
    if (!n.enabled) return;
    n.enabled = false;
    ++n.run;
  }
  n.wake.notify_all();
}

bool ProgressTimer::Enabled() const {
  std::lock_guard lock(native_->mutex);
  return native_->enabled;
}

void ProgressTimer::Native::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return quit || enabled; });
    if (quit) return;
    const std::uint64_t current = run;
    const auto due = nextTick;
    if (wake.wait_until(lock, due, [this, current] { return quit || run != current; })) continue;
    // A late thread skips the ticks it missed instead of firing them in a burst.
    const auto now = std::chrono::steady_clock::now();
    nextTick = due + interval;
    if (nextTick <= now) nextTick = now + interval;
    lock.unlock();
    onTick();
    lock.lock();
  }
}

}  // namespace cdist::platform
