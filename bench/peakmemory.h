// @brief The most memory the benchmark has held at once.
#pragma once

namespace cdist::bench {

// Peak resident (on Windows: peak working set) memory of this process, in MiB.
double PeakResidentMiB();

}  // namespace cdist::bench
