// The POSIX terminal test: isatty on the stream's descriptor.
#include "platform/Terminal.h"

#include <unistd.h>

namespace kv {

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) != 0;
}

}  // namespace kv
