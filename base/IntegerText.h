// The one reader of integers written as text. By default it takes an optional sign and decimal
// digits, or '$' and hexadecimal digits, in the signed 32-bit range; callers with other rules
// say so through IntegerRules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

struct IntegerRules {
  bool leadingSpaces = false;  // spaces before the number are passed over
  bool sign = true;            // '+' or '-' may come before the digits
  bool dollarHex = true;       // '$' instead of a sign makes the digits hexadecimal
  bool hex = false;            // the digits are hexadecimal without a '$'
  size_t maxDigits = 0;        // 0: any number of digits
  int64_t min = INT32_MIN;
  int64_t max = INT32_MAX;
};

// Digits of either case; nothing when the text is empty, holds anything else or lies outside
// the range.
std::optional<int64_t> ReadInteger(std::string_view text, const IntegerRules& rules = {}) noexcept;

// The station of a device entry's address ("1" of "1.0"): its first level read as the driver
// reads it, by the default rules; nothing when it is none.
inline std::optional<int64_t> ReadStation(std::string_view address) noexcept {
  return ReadInteger(address.substr(0, address.find('.')));
}

}  // namespace kv
