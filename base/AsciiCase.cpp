// The ASCII case fold: upper-casing and comparing texts by the letters a to z alone.
#include "base/AsciiCase.h"

namespace kv {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text, bool (*isLeadByte)(unsigned char)) {
  std::string result(text);
  for (size_t i = 0; i < result.size(); ++i) {
    if (isLeadByte && isLeadByte(static_cast<unsigned char>(result[i]))) {
      ++i;
      continue;
    }
    result[i] = UpperAscii(result[i]);
  }
  return result;
}

bool SameAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

}  // namespace kv
