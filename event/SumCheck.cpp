// The computer link's sum check and the hexadecimal fields of its frames.
#include "event/SumCheck.h"

#include <algorithm>

namespace kv {
namespace {

void AppendByte(std::string& text, uint32_t byte) {
  text += kHexDigits[(byte >> 4) & 0xF];
  text += kHexDigits[byte & 0xF];
}

}  // namespace

std::string SumCheck(std::string_view text) {
  uint32_t sum = 0;
  for (const char c : text) sum += static_cast<unsigned char>(c);
  std::string result;
  AppendByte(result, sum & 0xFF);
  return result;
}

std::string ValueToHex(int32_t value, int32_t digits) {
  const int32_t bytes = std::clamp(digits / 2, 0, 4);
  const auto bits = static_cast<uint32_t>(value);
  std::string result;
  for (int32_t k = bytes - 1; k >= 0; --k) AppendByte(result, bits >> (8 * k));
  return result;
}

}  // namespace kv
