// @brief Large zeroed blocks on Windows: committed virtual memory, which comes zeroed.
#include <windows.h>

#include "codeops/zeroedmemory.h"

namespace cdist {

void* AllocateZeroed(std::size_t bytes) {
  return ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void FreeZeroed(void* block, std::size_t) {
  if (block != nullptr) ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace cdist
