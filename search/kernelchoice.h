// @brief Which CPU kernel a search, an analysis or decoding runs: their names, and which this CPU
// can run.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "search/greedy.h"

namespace cdist {

// The kernels this machine can run, the portable one first.
std::vector<Kernel> AvailableKernels();
bool KernelAvailable(Kernel kernel);

// "auto", "portable", "avx2", "avx512", "neon": the names the command line and the benchmark
// take, and KernelNamed the way back (nullopt for any other name).
const char* KernelName(Kernel kernel);
std::optional<Kernel> KernelNamed(std::string_view name);

}  // namespace cdist
