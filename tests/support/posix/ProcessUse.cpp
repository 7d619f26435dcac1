// POSIX: the open file descriptors and the heap bytes malloc has handed out.
#include "support/ProcessUse.h"

#include <malloc.h>

#include <filesystem>
#include <system_error>

namespace kv::test {

ProcessUse CurrentProcessUse() {
  ProcessUse use;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++use.handles;
  const struct mallinfo2 heap = mallinfo2();
  use.memoryBytes = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
  return use;
}

ProcessUse RuntimeCostOfLoads(int) {
  return {};
}

}  // namespace kv::test
