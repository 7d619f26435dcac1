// Parsing the values host programs write.
#include "hostlibs/kernel/WriteValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kv::kernel {
namespace {

// Turns a host program's text into a number within 32-bit signed range, and numbers back into
// text. `ParseWriteValue` trims blanks and lowers case first, so the word, "0x" and decimal
// branches each see one spelling. Unusable text gives nullopt rather than an exception.
constexpr double kLimit = 2147483647.0;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::optional<WriteValue> Hexadecimal(const std::string& digits) {
  // Eight digits fill a uint32_t. The limit then cuts the upper half: "0x7FFFFFFF" passes,
  // "0x80000000" does not.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size() || value > kLimit)
    return std::nullopt;
  return WriteValue{static_cast<double>(value), true};
}

std::optional<WriteValue> Decimal(const std::string& text) {
  // `text` must not be empty. The sign is taken off here because `from_chars` accepts no leading
  // '+'; a second sign, as in "+-5", fails the character check below, as does the exponent in
  // "1e5".
  const size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
  const std::string body = text.substr(start);
  if (body.empty() || body.find_first_not_of("0123456789.") != std::string::npos ||
      body.find('.') != body.rfind('.') || body == ".")
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  if (text[0] == '-') value = -value;
  if (!std::isfinite(value) || std::fabs(value) > kLimit) return std::nullopt;
  // "50.0" counts as integral, "12.5" does not.
  return WriteValue{value, value == std::floor(value)};
}

}  // namespace

std::optional<WriteValue> ParseWriteValue(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const std::string word = Lower(text.substr(first, text.find_last_not_of(" \t") - first + 1));
  if (word == "true" || word == "on") return WriteValue{1, true};
  if (word == "false" || word == "off") return WriteValue{0, true};
  if (word.rfind("0x", 0) == 0) return Hexadecimal(word.substr(2));
  return Decimal(word);
}

std::string ValueText(double number) {
  char text[32];
  // Below 1e15 a whole number prints in at most 16 characters with its sign, well within `text`.
  if (number == std::floor(number) && std::fabs(number) < 1e15)
    std::snprintf(text, sizeof text, "%.0f", number);
  else
    std::snprintf(text, sizeof text, "%g", number);
  return text;
}

}  // namespace kv::kernel
