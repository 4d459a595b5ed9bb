// @brief The AVX-512 kernel: the list operations and the exact test's passes over sixteen
// words a step (lanes_avx512.h).
// GCC 12 warns about the undefined vectors inside its own AVX-512 intrinsics.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "search/kernels/isa.h"
#include "search/kernels/target.h"

// With the AVX2 kernel's sets too: the exact test's word sets test emptiness with them, and
// the kernel runs only where the CPU has both.
CD_TARGET_BEGIN("avx512f,avx512bw,avx512vpopcntdq,avx2,popcnt,bmi,bmi2,lzcnt")

#include "search/kernels/lanes_avx512.h"
#include "search/kernels/listops.h"

namespace cdist {
namespace {

inline std::int32_t BitCount(std::uint32_t v) { return kernels::avx512::Lanes::CountBits(v); }

}  // namespace
}  // namespace cdist

#define CD_WORD_SETS_AVX2 1
#include "search/kernels/leftout_avx512.h"
#undef CD_WORD_SETS_AVX2
#include "search/kernels/exactpasses.h"

namespace cdist::kernels::avx512 {

using L = Lanes;

}  // namespace cdist::kernels::avx512

CD_TARGET_END

namespace cdist {

const KernelOps& Avx512Kernel() {
  // Chosen only where the CPU has AVX2 as well.
  using kernels::avx512::L;
  static const KernelOps ops{Kernel::Avx512,
                             "avx512",
                             kernels::Filter<L>,
                             kernels::KeepFilter<L>,
                             kernels::OpenPositions<L>,
                             kernels::Covered<L>,
                             ExactTestOver<L, Avx512SetTests>,
                             kernels::AnyCloser<L>,
                             kernels::PairDistances<L>,
                             kernels::SplitFilter<L>};
  return ops;
}

}  // namespace cdist
