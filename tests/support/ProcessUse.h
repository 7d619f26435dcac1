// What the test process holds of the system at this moment, to compare before and after: its
// handles (on POSIX the open file descriptors, on Windows the number of the next handle) and
// the heap bytes in use (what malloc has handed out; the sanitizers' allocators report none,
// their own leak check covers them).
#pragma once

#include <cstdint>

namespace kv::test {

struct ProcessUse {
  int64_t handles = 0;
  int64_t memoryBytes = 0;
};

ProcessUse CurrentProcessUse();

// What `loads` loads, uses and unloads of a library that holds nothing but this build's
// run-time cost the process. The Windows build links the C++ run-time into every library, and
// each load of it keeps a slot of thread-local storage and two handles for good, two more once
// it has given the system's text of an error, and a little memory; on POSIX it is nothing.
ProcessUse RuntimeCostOfLoads(int loads);

}  // namespace kv::test
