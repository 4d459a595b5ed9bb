// @brief A periodic timer whose ticks run on a thread of its own.
#include "platform/progresstimer.h"

#include <system_error>

#include "search/exception.h"

namespace cdist::platform {

ProgressTimer::ProgressTimer(std::chrono::milliseconds interval, TickHandler onTick)
    : interval_(interval), onTick_(std::move(onTick)) {}

// Joining waits for a tick under way, so the timer must not be destroyed from its own handler.
ProgressTimer::~ProgressTimer() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ProgressTimer::Enable() {
  {
    std::lock_guard lock(mutex_);
    if (enabled_) return;
    enabled_ = true;
    // A new run number makes a waiting thread drop its old deadline, even if Disable and Enable
    // both happen before it wakes.
    ++run_;
    nextTick_ = std::chrono::steady_clock::now() + interval_;
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&ProgressTimer::Run, this);
    } catch (const std::system_error&) {
      std::lock_guard lock(mutex_);
      // Undone so that a later Enable tries to start the thread again.
      enabled_ = false;
      throw Exception("The progress timer could not be started");
    }
  }
  wake_.notify_all();
}

void ProgressTimer::Disable() {
  {
    std::lock_guard lock(mutex_);
    if (!enabled_) return;
    enabled_ = false;
    ++run_;
  }
  wake_.notify_all();
}

bool ProgressTimer::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void ProgressTimer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || enabled_; });
    if (quit_) return;
    const std::uint64_t run = run_;
    const auto due = nextTick_;
    if (wake_.wait_until(lock, due, [this, run] { return quit_ || run_ != run; })) continue;
    // A late thread skips the ticks it missed instead of firing them in a burst.
    const auto now = std::chrono::steady_clock::now();
    nextTick_ = due + interval_;
    // With an interval of 100, a tick due at 1000 but run at 1250 is followed by one at 1350, not
    // 1100.
    if (nextTick_ <= now) nextTick_ = now + interval_;
    // The handler runs unlocked, so Enable and Disable never wait for it.
    lock.unlock();
    onTick_();
    lock.lock();
  }
}

}  // namespace cdist::platform
