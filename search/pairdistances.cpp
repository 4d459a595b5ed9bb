// @brief The pair-distance kernel of the search's kernel tables.
#include "search/pairdistances.h"

#include "search/kernels.h"

namespace cdist {

static_assert(NoPairDistance == PairDistanceNone);

PairDistancesFunction PairDistancesKernel(Kernel kernel) {
  return KernelFor(kernel).pairDistances;
}

}  // namespace cdist
