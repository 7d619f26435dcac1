// A sleep to the microsecond where the system's timer allows it.
#pragma once

#include <cstdint>

namespace kv {

// Sleeps `us` microseconds and answers how long it took, in microseconds.
int64_t SleepTook(int64_t us);

}  // namespace kv
