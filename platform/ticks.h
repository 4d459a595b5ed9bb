// @brief The millisecond tick count that a search measures its time with.
#pragma once

#include <cstdint>

namespace cdist::platform {

// Milliseconds of a monotonic clock, wrapping at 2^32; only differences mean anything.
std::uint32_t TickCount();

}  // namespace cdist::platform
