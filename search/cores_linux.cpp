// @brief The cores this process may run on, as the scheduler's affinity mask gives them.
#include <sched.h>

#include <thread>

#include "search/fastsearch.h"

namespace cdist {

// Under taskset, a CPU set of a container or an emulator, that is fewer than the machine has,
// and a thread for each of the others only takes turns with the rest.
unsigned AllCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
  // More cores than the set holds, or no answer.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace cdist
