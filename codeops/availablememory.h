// @brief How much memory the program may still take without pushing the system into swapping or
// past its limit.
#pragma once

#include <cstdint>

namespace cdist {

// Bytes; 0 when the system does not say.
std::uint64_t AvailableMemory();

}  // namespace cdist
