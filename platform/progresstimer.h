// @brief A periodic timer whose ticks run on a thread of its own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace cdist::platform {

// The tick handler runs on the timer's thread, so it must not touch any control: the program's
// handler only stores one byte. Enable and Disable belong to the thread that owns the timer.
class ProgressTimer {
 public:
  using TickHandler = std::function<void()>;

  ProgressTimer(std::chrono::milliseconds interval, TickHandler onTick);
  // Stops the timer: no tick runs once this returns.
  ~ProgressTimer();
  ProgressTimer(const ProgressTimer&) = delete;
  ProgressTimer& operator=(const ProgressTimer&) = delete;

  // First tick one interval after enabling; enabling a running timer changes nothing. Throws
  // Exception when the timer cannot be started.
  void Enable();
  // Does not wait for a tick that is under way, so at most one more may still arrive.
  void Disable();
  bool Enabled() const;

  struct Native;  // the backend's

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace cdist::platform
