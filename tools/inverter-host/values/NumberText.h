// Numbers typed by people, in commands and options: the whole text a finite decimal number
// inside its range, or a refusal that names the text and the range. No floating value reaches
// an integer unchecked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvhost {

// A finite decimal number ("12", "-0.5", "3e2"); nothing for NaN, infinities, hexadecimal,
// blanks or anything else.
std::optional<double> ReadFinite(std::string_view text);
// `value` rounded to the nearest whole number, when that lies in [min, max].
std::optional<int64_t> RoundedIn(double value, int64_t min, int64_t max);

// Throw UsageError "WHAT 'TEXT' is not a number from MIN to MAX".
double RealIn(const std::string& text, double min, double max, const std::string& what);
int64_t WholeIn(const std::string& text, int64_t min, int64_t max, const std::string& what);

}  // namespace kvhost
