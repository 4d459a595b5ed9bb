// @brief The cores this process may run on, as its affinity mask gives them.
#include <windows.h>

#include <bit>
#include <cstdint>
#include <thread>

#include "search/fastsearch.h"

namespace cdist {

// Started with `start /affinity`, or by a job limited to some processors, a process has fewer
// than the machine, and a thread for each of the others only takes turns with the rest.
unsigned AllCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
  }
  // Threads in more than one processor group (the masks are then zero), or no answer.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace cdist
