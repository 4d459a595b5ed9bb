// @brief The progress poll that a running search makes: the only way it reaches its caller.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace cdist {

// What a caller hands to the search. A search without a poll never looks at anything.
struct ProgressPoll {
  // Set to 1 by the caller's timer thread, cleared by the search after each poll. Only relaxed
  // one-byte loads and stores touch it.
  std::atomic<std::uint8_t>* pending = nullptr;
  // Handles the caller's waiting events. It may throw; the search then ends at once and keeps
  // the words accepted so far.
  std::function<void()> pumpMessages;
  // Millisecond tick count, wrapping at 2^32.
  std::function<std::uint32_t()> tickCount;
  std::function<void(const std::string&)> showProgress;
  // The same state as numbers, for callers that show it their own way; called after
  // showProgress, and it may throw as the pump may.
  std::function<void(std::uint32_t weight, std::uint32_t count)> showState;
  // The share done (0 to 1) of work that knows its size, an analysis or decoding, for the same
  // callers; called after showProgress, and it may throw as the pump may.
  std::function<void(double share)> showShare;
  std::uint32_t searchStartTime = 0;
  // Called, on the calling thread, when a pass that wanted worker threads could start none of
  // them and runs on the calling thread alone; it may come once per pass. Fewer threads than
  // asked for, but some, are not reported: the result is the same either way.
  std::function<void()> noWorkerThreads;
};

// "Time: %d s.  Current CD: %d.  Found numbers: %d"
std::string ProgressText(std::uint32_t elapsedSeconds, std::uint32_t weight, std::uint32_t count);

// Pumps, then shows the progress text, then clears the flag. A throw from the pump skips the
// rest, so the flag stays set.
void RunProgressPoll(const ProgressPoll& poll, std::uint32_t weight, std::uint32_t count);

// The test made after every candidate: one relaxed byte load.
inline bool ProgressDue(const ProgressPoll* poll) {
  return poll != nullptr && poll->pending != nullptr &&
         poll->pending->load(std::memory_order_relaxed) != 0;
}

}  // namespace cdist
