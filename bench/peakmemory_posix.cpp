// @brief Peak memory on POSIX systems, from getrusage (Linux counts it in KiB).
#include <sys/resource.h>

#include "bench/peakmemory.h"

namespace cdist::bench {

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace cdist::bench
