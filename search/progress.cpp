// @brief The progress poll that a running search makes.
#include "search/progress.h"

#include <cstdio>

namespace cdist {

std::string ProgressText(std::uint32_t elapsedSeconds, std::uint32_t weight, std::uint32_t count) {
  // %d as the text always had it: the values are far below 2^31 in practice.
  char text[96];
  std::snprintf(text, sizeof text, "Time: %d s.  Current CD: %d.  Found numbers: %d",
                static_cast<int>(elapsedSeconds), static_cast<int>(weight),
                static_cast<int>(count));
  return text;
}

void RunProgressPoll(const ProgressPoll& poll, std::uint32_t weight, std::uint32_t count) {
  if (poll.pumpMessages) poll.pumpMessages();
  const std::uint32_t now = poll.tickCount ? poll.tickCount() : poll.searchStartTime;
  const std::uint32_t elapsed = (now - poll.searchStartTime) / 1000u;  // unsigned: wraps safely
  if (poll.showProgress) poll.showProgress(ProgressText(elapsed, weight, count));
  if (poll.showState) poll.showState(weight, count);
  if (poll.pending) poll.pending->store(0, std::memory_order_relaxed);
}

}  // namespace cdist
