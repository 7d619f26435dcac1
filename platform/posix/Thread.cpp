// The kernel's thread identifier: unique among the live threads of the process.
#include "platform/Thread.h"

#include <unistd.h>

namespace kv {

uint32_t CurrentThreadId() {
  return static_cast<uint32_t>(gettid());
}

}  // namespace kv
