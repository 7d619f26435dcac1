// The Windows terminal test: _isatty on the stream's descriptor.
#include "platform/Terminal.h"

#include <io.h>

namespace kv {

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

}  // namespace kv
