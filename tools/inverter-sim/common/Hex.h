// Hexadecimal digits and the sum check of the computer link.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace invsim {

// Value of one hexadecimal digit of either case, or -1 for any other character.
int HexDigitValue(char c);

// Reads 1 to 8 hexadecimal digits of either case; nullopt for anything else.
std::optional<uint32_t> ParseHex(std::string_view digits);

// The low 4 * digits bits of value as upper-case digits, most significant first.
std::string ToHex(uint32_t value, int digits);

// Two upper-case digits of the low byte of the sum of the character codes.
std::string SumCheck(std::string_view chars);

}  // namespace invsim
