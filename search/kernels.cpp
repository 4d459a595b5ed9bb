// @brief The one place that picks a CPU kernel, by the features of the CPU, once per run.
#include "search/kernels.h"

#include "search/kernels/isa.h"

#if CD_X86_KERNELS
#include <cpuid.h>
#endif

// Every 64-bit ARM CPU has NEON: its builds run the NEON kernel without asking.
#if !defined(CD_NEON_KERNEL)
#define CD_NEON_KERNEL 0
#endif

namespace cdist {

namespace {

// Builds without the x86 kernels (other CPUs, or CD_X86_KERNELS off) have only the portable one.
#if CD_X86_KERNELS
// LZCNT (ABM on AMD): CPUID leaf 0x80000001, ECX bit 5. Asked of CPUID itself, as Clang's
// __builtin_cpu_supports does not know the name.
bool CpuHasLzcnt() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 5)) != 0;
}

// The AVX2 kernel also takes the bit instructions that came with it (BMI1, BMI2, LZCNT): the
// exact test's bit loops are 3% faster with them.
bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                          __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                          CpuHasLzcnt();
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
    case Kernel::Neon:
      return CD_NEON_KERNEL != 0;
  }
  return false;
}

std::vector<Kernel> AvailableKernels() {
  std::vector<Kernel> kernels;
  for (Kernel k : {Kernel::Scalar, Kernel::Avx2, Kernel::Avx512, Kernel::Neon}) {
    if (KernelAvailable(k)) kernels.push_back(k);
  }
  return kernels;
}

const KernelOps& KernelFor(Kernel kernel) {
#if CD_NEON_KERNEL
  if (kernel != Kernel::Scalar) return NeonKernel();
#endif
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
      return "portable";
    case Kernel::Avx2:
      return "avx2";
    case Kernel::Avx512:
      return "avx512";
    case Kernel::Neon:
      return "neon";
  }
  return "?";
}

std::optional<Kernel> KernelNamed(std::string_view name) {
  for (Kernel k : {Kernel::Auto, Kernel::Scalar, Kernel::Avx2, Kernel::Avx512, Kernel::Neon})
    if (name == KernelName(k)) return k;
  return std::nullopt;
}

}  // namespace cdist
