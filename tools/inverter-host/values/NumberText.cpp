// Numbers typed by people read whole and finite, checked against their range, and shown.
#include "values/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/IntegerText.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// Fifteen significant digits show a typed limit such as 0.1 as "0.1", without the binary rounding
// error that 17 digits would reveal.
std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

[[noreturn]] void Refuse(const std::string& what, const std::string& text, const std::string& min,
                         const std::string& max, const char* kind) {
  throw UsageError(what + " '" + text + "' is not " + kind + " from " + min + " to " + max);
}

}  // namespace

// The character set keeps out what strtod would accept by itself: leading blanks, "nan", "inf" and
// "0x10".
std::optional<double> ReadFinite(std::string_view text) {
  constexpr size_t kLongest = 64;
  if (text.empty() || text.size() > kLongest ||
      text.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
    return std::nullopt;
  // strtod needs a terminated text, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Text such as "1-2" passes the character set but stops strtod early, so the end is compared;
  // "1e999" overflows to infinity and is refused too.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Halves round away from zero, and the range applies after rounding: with max 10, 10.4 gives 10,
// while 10.5 becomes 11 and is refused. The check must precede the cast, which is undefined for a
// double outside the integer's range.
std::optional<int64_t> RoundedIn(double value, int64_t min, int64_t max) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::round(value);
  if (rounded < static_cast<double>(min) || rounded > static_cast<double>(max)) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

double RealIn(const std::string& text, double min, double max, const std::string& what) {
  const std::optional<double> value = ReadFinite(text);
  if (!value || *value < min || *value > max)
    Refuse(what, text, Shown(min), Shown(max), "a number");
  return *value;
}

int64_t WholeIn(const std::string& text, int64_t min, int64_t max, const std::string& what) {
  kv::IntegerRules rules;
  rules.dollarHex = false;
  // A positive min is lowered to 0 for the reader, and the real limit is checked below: with min
  // 5, a 3 that was read is refused there.
  rules.min = std::min<int64_t>(min, 0);
  rules.max = max;
  const std::optional<int64_t> value = kv::ReadInteger(text, rules);
  if (!value || *value < min || *value > max)
    Refuse(what, text, std::to_string(min), std::to_string(max), "a whole number");
  return *value;
}

}  // namespace kvhost
