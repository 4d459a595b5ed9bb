// @brief The once-a-second beat of a search on the command line, and its progress line.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace cdist::cli {

// Milliseconds of a steady clock, wrapping at 2^32 like the window's tick count.
std::uint32_t TickCount();

// While it runs, a thread of its own sets `pending` once a second, and at once after a stop
// signal (a signal that lands while a poll is clearing the flag would otherwise wait for the
// next beat, or for ever when there is none).
class ProgressTicker {
 public:
  // visible: Show writes the line to standard error, refreshed in place. When the system
  // refuses the thread, there is no beat (a stop signal still sets `pending` itself) and
  // StartFailure says why.
  ProgressTicker(std::atomic<std::uint8_t>& pending, bool visible);
  ~ProgressTicker();
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

  // The system's reason when the thread could not start, else empty.
  const std::string& StartFailure() const { return startFailure_; }

  void Show(const std::string& text);
  // A line of its own on standard error, below the progress line if one is shown.
  void Message(const std::string& text);
  // Stops the beat. A line that was shown is replaced by `last` and its newline, or cleared
  // when `last` is empty, so that no stale count stays on the screen.
  void Finish(const std::string& last = {});

 private:
  void Beat();

  std::atomic<std::uint8_t>& pending_;
  const bool visible_;
  bool shown_ = false;
  std::size_t shownLength_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::string startFailure_;
  std::thread thread_;
};

}  // namespace cdist::cli
