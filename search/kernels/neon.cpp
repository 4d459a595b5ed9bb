// @brief The NEON kernel of 64-bit ARM: the list operations and the exact test's passes
// (exactpasses.h) over four words a step, and the exact test with the CPU's own bit count.
#include <bit>

#include "search/kernels/isa.h"
#include "search/kernels/lanes_neon.h"
#include "search/kernels/listops.h"

namespace cdist {
namespace {

inline std::int32_t BitCount(std::uint32_t v) { return kernels::neon::Lanes::CountBits(v); }

}  // namespace
}  // namespace cdist

#include "search/kernels/leftout.h"
#include "search/kernels/exactpasses.h"

namespace cdist {
namespace kernels::neon {

using L = Lanes;

}  // namespace kernels::neon

const KernelOps& NeonKernel() {
  using kernels::neon::L;
  static const KernelOps ops{Kernel::Neon,
                             "neon",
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
