// Integers and words read from command lines and control lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace invsim {

// A decimal integer, or hexadecimal with a 0x prefix, within [min, max]; nullopt otherwise.
std::optional<long> ParseInteger(std::string_view text, long min, long max);

// The words of a line, split at blanks and tabs.
std::vector<std::string> SplitWords(std::string_view line);

}  // namespace invsim
