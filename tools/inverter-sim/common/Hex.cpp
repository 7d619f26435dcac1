// Hexadecimal digits and the sum check of the computer link.
#include "common/Hex.h"

namespace invsim {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<uint32_t> ParseHex(std::string_view digits) {
  // Eight digits fill 32 bits exactly, so the shifts below lose nothing.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

std::string ToHex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<size_t>(digits), '0');
  // Filled from the right; bits beyond the digits asked for are dropped, so 0x1234 in 2 digits
  // gives "34".
  for (int i = digits - 1; i >= 0; --i) {
    text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return text;
}

std::string SumCheck(std::string_view chars) {
  uint32_t sum = 0;
  // Unsigned, so bytes above 0x7F add their full value. "01" sums to 0x30 + 0x31 = 0x61 and gives
  // "61".
  for (unsigned char c : chars) sum += c;
  return ToHex(sum & 0xFF, 2);
}

}  // namespace invsim
