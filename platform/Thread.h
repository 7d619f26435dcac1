// The identity of the calling thread.
#pragma once

#include <cstdint>

namespace kv {

// A number that no other live thread of the process shares.
uint32_t CurrentThreadId();

}  // namespace kv
