// @brief The portable kernel, for plain x86-64, ARM or any CPU: the list operations and the
// exact test's passes (exactpasses.h) over four words a step in the compiler's own vectors
// (lanes_scalar.h).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "search/bits.h"
#include "search/kernels/isa.h"
#include "search/kernels/lanes_scalar.h"
#include "search/kernels/leftout.h"
#include "search/kernels/exactpasses.h"
#include "search/kernels/listops.h"

namespace cdist {
namespace kernels::scalar {

using L = Lanes;

}  // namespace kernels::scalar

const KernelOps& ScalarKernel() {
  using kernels::scalar::L;
  static const KernelOps ops{Kernel::Scalar,
                             "portable",
                             kernels::Filter<L>,
                             kernels::KeepFilter<L>,
                             kernels::OpenPositions<L>,
                             kernels::Covered<L>,
                             ExactTestOver<L>,
                             kernels::AnyCloser<L>,
                             kernels::PairDistances<L>,
                             kernels::SplitFilter<L>};
  return ops;
}

}  // namespace cdist
