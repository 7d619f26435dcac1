#include "event/SumCheck.h"

#include <algorithm>

namespace kv {

void AppendSumCheck(std::string& out, std::string_view text) {
  uint32_t sum = 0;
  for (const char c : text) sum += static_cast<unsigned char>(c);
  AppendHexByte(out, sum & 0xFF);
}

std::string SumCheck(std::string_view text) {
  std::string result;
  AppendSumCheck(result, text);
  return result;
}

void AppendValueHex(std::string& out, int32_t value, int32_t digits) {
  const int32_t bytes = std::clamp(digits / 2, 0, 4);
  const auto bits = static_cast<uint32_t>(value);
  for (int32_t k = bytes - 1; k >= 0; --k) AppendHexByte(out, bits >> (8 * k));
}

std::string ValueToHex(int32_t value, int32_t digits) {
  std::string result;
  AppendValueHex(result, value, digits);
  return result;
}

}  // namespace kv
