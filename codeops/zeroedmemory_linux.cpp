// @brief Large zeroed blocks on Linux: anonymous pages, transparent huge pages asked for.
#include <sys/mman.h>

#include "codeops/zeroedmemory.h"

namespace cdist {

void* AllocateZeroed(std::size_t bytes) {
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  // Only advice: where the system has no huge pages to give, small ones serve.
  (void)::madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void FreeZeroed(void* block, std::size_t bytes) {
  if (block != nullptr) ::munmap(block, bytes);
}

}  // namespace cdist
