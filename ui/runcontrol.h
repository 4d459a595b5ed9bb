// @brief Start and Stop of a search, and the timer tick that paces its progress polls.
#pragma once

#include <atomic>
#include <cstdint>

namespace cdist::ui {

struct MainForm;

// Set to 1 by each tick on the timer's thread; cleared by Start and after each progress poll.
// The only datum the two threads share: relaxed one-byte loads and stores, no lock.
extern std::atomic<std::uint8_t> ProgressPending;
// Tick count taken just before the first weight pass.
extern std::uint32_t SearchStartTime;

// Reads and checks N and D, then runs the weight passes D..N on this thread. However the run
// ends, the window is idle again and the listing refreshed before a failure (Stop, the capacity
// limit) goes on to the caller.
void StartButtonClick(MainForm& form);
// Raises "Process stopped!", which unwinds a running search from inside its progress poll.
void StopButtonClick(MainForm& form);
// Runs on the timer's thread: stores 1 into ProgressPending and touches nothing else.
void ProgressTimerTick(MainForm& form);

}  // namespace cdist::ui
