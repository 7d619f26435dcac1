// The reader of integers written as text, under the rules each caller gives.
#include "base/IntegerText.h"

namespace kv {
namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int64_t> ReadInteger(std::string_view text, const IntegerRules& rules) noexcept {
  if (rules.leadingSpaces)
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool hex = rules.hex;
  bool negative = false;
  if (rules.dollarHex && !text.empty() && text.front() == '$') {
    hex = true;
    text.remove_prefix(1);
  } else if (rules.sign && !text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || (rules.maxDigits > 0 && text.size() > rules.maxDigits)) return std::nullopt;
  // A range wholly above or below zero takes no number of the other sign.
  if ((negative && rules.min > 0) || (!negative && rules.max < 0)) return std::nullopt;
  // The magnitude is checked after every digit, so it never grows past 2^36.
  const uint64_t limit = static_cast<uint64_t>(negative ? -rules.min : rules.max);
  uint64_t magnitude = 0;
  for (const char c : text) {
    const int digit = DigitValue(c, hex);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (magnitude > limit) return std::nullopt;
  }
  const int64_t value =
      negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (value < rules.min || value > rules.max) return std::nullopt;
  return value;
}

}  // namespace kv
