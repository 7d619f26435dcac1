// Host texts come from the C runtime's malloc on both builds (on Windows through the
// stand-in memory manager, which uses msvcrt's), so the test host frees them with free().
#include "support/HostText.h"

#include <cstdlib>

namespace kv::test {

void FreeHostText(char* text) {
  std::free(text);
}

}  // namespace kv::test
