// Calls a function with the stdcall convention and measures the stack pointer around the call.
#pragma once

#include <cstdint>

extern "C" {

// Pushes the `count` 32-bit `args` from right to left, calls `function`, stores its EAX into
// `result` and answers how many bytes ESP moved across the call: 0 when the callee removed
// exactly its arguments, as stdcall requires. ESP is restored either way.
int32_t KvCallStdcall(const void* function, const uint32_t* args, int32_t count, uint32_t* result);

}  // extern "C"
