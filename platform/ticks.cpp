// @brief The millisecond tick count.
#include "platform/ticks.h"

#include <chrono>

namespace cdist::platform {

std::uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace cdist::platform
