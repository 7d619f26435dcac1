// Text formatted as printf formats it, of any length.
#include "values/Printf.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace kvhost {

// Formats in two passes: the first only measures, the second writes into a buffer of that length
// plus the terminator. An empty result or a formatting error gives an empty string.
std::string Printf(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  // The measuring pass uses up its argument list, so the second pass needs its own copy, taken
  // beforehand.
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}

}  // namespace kvhost
