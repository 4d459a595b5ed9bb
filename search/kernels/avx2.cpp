// @brief The AVX2 kernel: the list operations and the exact test's passes over eight words a
// step (lanes_avx2.h).
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "search/kernels/isa.h"
#include "search/kernels/target.h"

CD_TARGET_BEGIN("avx2,popcnt,bmi,bmi2,lzcnt")

#include "search/kernels/lanes_avx2.h"
#include "search/kernels/listops.h"

namespace cdist {
namespace {

inline std::int32_t BitCount(std::uint32_t v) { return kernels::avx2::Lanes::CountBits(v); }

}  // namespace
}  // namespace cdist

// The large word sets test emptiness with one instruction.
#define CD_WORD_SETS_AVX2 1
#include "search/kernels/leftout.h"
#undef CD_WORD_SETS_AVX2
#include "search/kernels/exactpasses.h"

namespace cdist::kernels::avx2 {

using L = Lanes;

}  // namespace cdist::kernels::avx2


CD_TARGET_END

namespace cdist {

const KernelOps& Avx2Kernel() {
  using kernels::avx2::L;
  static const KernelOps ops{Kernel::Avx2,
                             "avx2",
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
