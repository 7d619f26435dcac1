// The computer link's sum check and its hexadecimal number fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The byte sum of `text` modulo 256, as two upper-case hexadecimal digits.
std::string SumCheck(std::string_view text);
// The same two digits appended to `out`.
void AppendSumCheck(std::string& out, std::string_view text);
// The low 8 bits of `byte` appended as two upper-case hexadecimal digits.
inline void AppendHexByte(std::string& out, uint32_t byte) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  out.push_back(kHexDigits[(byte >> 4) & 0xF]);
  out.push_back(kHexDigits[byte & 0xF]);
}

// The low digits / 2 bytes of `value` (at most four), most significant first, each as two
// upper-case hexadecimal digits: 0 digits give the empty text, 2 the low 8 bits, 4 the low 16.
std::string ValueToHex(int32_t value, int32_t digits);
// The same digits appended to `out`.
void AppendValueHex(std::string& out, int32_t value, int32_t digits);

}  // namespace kv
