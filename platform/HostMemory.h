// The memory manager the host and the driver share for texts handed to the host.
#pragma once

#include <cstdint>

namespace kv {

// A block of `size` bytes the host frees through its own memory manager; null when none.
void* HostGetMem(int32_t size);
// Gives back a block the driver handed to the host (the host's side of HostGetMem); null is
// ignored.
void HostFreeMem(void* block);

}  // namespace kv
