// On POSIX the host frees the texts it receives with free().
#include "platform/HostMemory.h"

#include <cstdlib>

namespace kv {

void* HostGetMem(int32_t size) {
  return size <= 0 ? nullptr : std::malloc(static_cast<size_t>(size));
}

void HostFreeMem(void* block) {
  std::free(block);
}

}  // namespace kv
