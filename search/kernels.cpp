// @brief The one place that picks a CPU kernel, by the features of the CPU, once per run.
#include "search/kernels.h"

#include "search/kernels/isa.h"

namespace cdist {

namespace {

// Builds without the x86 kernels (other CPUs, or CD_X86_KERNELS off) have only the portable one.
#if CD_X86_KERNELS
// The AVX2 kernel also takes the bit instructions that came with it (BMI1, BMI2, LZCNT): the
// exact test's bit loops are 3% faster with them.
bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                          __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                          __builtin_cpu_supports("lzcnt");
  return has;
}

// The AVX-512 kernel's code takes the AVX2 one's instructions too.
bool CpuHasAvx512() {
  static const bool has = CpuHasAvx2() && __builtin_cpu_supports("avx512f") &&
                          __builtin_cpu_supports("avx512vpopcntdq") &&
                          __builtin_cpu_supports("avx512bw");
  return has;
}
#else
bool CpuHasAvx2() { return false; }
bool CpuHasAvx512() { return false; }
#endif

}  // namespace

bool KernelAvailable(Kernel kernel) {
  switch (kernel) {
    case Kernel::Auto:
    case Kernel::Scalar:
      return true;
    case Kernel::Avx2:
      return CpuHasAvx2();
    case Kernel::Avx512:
      return CpuHasAvx512();
  }
  return false;
}

std::vector<Kernel> AvailableKernels() {
  std::vector<Kernel> kernels;
  for (Kernel k : {Kernel::Scalar, Kernel::Avx2, Kernel::Avx512}) {
    if (KernelAvailable(k)) kernels.push_back(k);
  }
  return kernels;
}

const KernelOps& KernelFor(Kernel kernel) {
#if CD_X86_KERNELS
  if (kernel != Kernel::Scalar && kernel != Kernel::Avx2 && CpuHasAvx512()) return Avx512Kernel();
  if (kernel != Kernel::Scalar && CpuHasAvx2()) return Avx2Kernel();
#else
  static_cast<void>(kernel);
#endif
  return ScalarKernel();
}

const char* KernelName(Kernel kernel) {
  switch (kernel) {
    case Kernel::Auto:
      return "auto";
    case Kernel::Scalar:
      return "scalar";
    case Kernel::Avx2:
      return "avx2";
    case Kernel::Avx512:
      return "avx512";
  }
  return "?";
}

}  // namespace cdist
