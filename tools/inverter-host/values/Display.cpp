// Driver and code page texts made fit for a UTF-8 terminal: converted, measured and padded.
#include "values/Display.h"

#include "base/Utf8.h"
#include "platform/CodePage.h"

namespace kvhost {

std::string DisplayAnsi(const std::string& text) {
  return kv::Utf8FromUtf16(kv::AnsiToWide(text));
}

size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    width += byte >= 0xE0 ? 2 : 1;
  }
  return width;
}

std::string Pad(const std::string& text, size_t width) {
  const size_t used = DisplayWidth(text);
  return used >= width ? text : text + std::string(width - used, ' ');
}

}  // namespace kvhost
