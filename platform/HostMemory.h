// The memory manager the host and the driver share for texts handed to the host.
#pragma once

#include <cstdint>

namespace kv {

// A block of `size` bytes the host frees through its own memory manager; null when none.
void* HostGetMem(int32_t size);

}  // namespace kv
