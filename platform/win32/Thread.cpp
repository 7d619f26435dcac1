// The Windows thread identifier.
#include "platform/Thread.h"

#include <windows.h>

namespace kv {

uint32_t CurrentThreadId() {
  return static_cast<uint32_t>(GetCurrentThreadId());
}

}  // namespace kv
