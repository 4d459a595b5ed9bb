// @brief A periodic timer whose ticks run on a thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace cdist::platform {

// The tick handler runs on the timer's thread, so it must not touch any Qt object: the program's
// handler only stores one byte. Enable and Disable belong to the thread that owns the timer.
class ProgressTimer {
 public:
  using TickHandler = std::function<void()>;

  ProgressTimer(std::chrono::milliseconds interval, TickHandler onTick);
  // Stops the thread and joins it: no tick runs once this returns.
  ~ProgressTimer();
  ProgressTimer(const ProgressTimer&) = delete;
  ProgressTimer& operator=(const ProgressTimer&) = delete;

  // First tick one interval after enabling; enabling a running timer changes nothing. Throws
  // Exception when the timer's thread cannot be started.
  void Enable();
  // Does not wait for a tick that is under way, so at most one more may still arrive.
  void Disable();
  bool Enabled() const;

 private:
  void Run();

  const std::chrono::milliseconds interval_;
  const TickHandler onTick_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool enabled_ = false;
  bool quit_ = false;
  std::uint64_t run_ = 0;  // changes at every switch, so a sleeping thread knows its run is over
  std::chrono::steady_clock::time_point nextTick_;
  std::thread thread_;  // started at the first Enable
};

}  // namespace cdist::platform
