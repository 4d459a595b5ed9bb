// @brief Large zeroed blocks straight from the system, in its large pages where it has them: the
// transform's gigabyte of counters faults in a few hundred pages instead of a quarter million.
#pragma once

#include <cstddef>

namespace cdist {

// Bytes of zeros, or nullptr when the system refuses them; FreeZeroed gives them back.
void* AllocateZeroed(std::size_t bytes);
void FreeZeroed(void* block, std::size_t bytes);

}  // namespace cdist
