// @brief Available memory on Windows: the physical memory not in use, within the address space
// left to the process.
#include <windows.h>

#include <algorithm>

#include "codeops/availablememory.h"

namespace cdist {

std::uint64_t AvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

}  // namespace cdist
