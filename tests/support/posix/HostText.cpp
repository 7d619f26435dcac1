// On POSIX the host frees its texts with free().
#include "support/HostText.h"

#include <cstdlib>

namespace kv::test {

void FreeHostText(char* text) {
  std::free(text);
}

}  // namespace kv::test
