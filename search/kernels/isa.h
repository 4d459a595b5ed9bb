// @brief The kernel of each instruction set, for kernels.cpp alone to hand out once it has
// checked that the CPU has the set.
#pragma once

#include "search/kernels.h"

namespace cdist {

const KernelOps& ScalarKernel();
const KernelOps& Avx2Kernel();    // x86 builds with CD_X86_KERNELS only
const KernelOps& Avx512Kernel();  // likewise
const KernelOps& NeonKernel();    // 64-bit ARM builds only

}  // namespace cdist
