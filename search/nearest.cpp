// @brief Picks the nearest-word kernel by the CPU, as the search's kernels are picked.
#include "search/nearest.h"

#include "search/kernels.h"
#include "search/kernels/nearest_isa.h"

namespace cdist {

NearestWordsFunction NearestWordsKernel(Kernel kernel) {
#if CD_X86_KERNELS
  if (kernel != Kernel::Scalar && kernel != Kernel::Avx2 && KernelAvailable(Kernel::Avx512))
    return NearestWordsAvx512;
  if (kernel != Kernel::Scalar && KernelAvailable(Kernel::Avx2)) return NearestWordsAvx2;
#else
  static_cast<void>(kernel);
#endif
  return NearestWordsScalar;
}

}  // namespace cdist
