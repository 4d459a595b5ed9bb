// @brief Peak memory on Windows, from the process's memory counters.
#include <windows.h>
// after windows.h
#include <psapi.h>

#include "bench/peakmemory.h"

namespace cdist::bench {

double PeakResidentMiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

}  // namespace cdist::bench
