// The computer link's sum check and its hexadecimal number fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The digits of the link's hexadecimal fields, by value.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The byte sum of `text` modulo 256, as two upper-case hexadecimal digits.
std::string SumCheck(std::string_view text);

// The low digits / 2 bytes of `value` (at most four), most significant first, each as two
// upper-case hexadecimal digits: 0 digits give the empty text, 2 the low 8 bits, 4 the low 16.
std::string ValueToHex(int32_t value, int32_t digits);

}  // namespace kv
