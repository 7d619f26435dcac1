// The one ASCII case fold: only the letters a to z and A to Z are touched.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

char UpperAscii(char c);

// The text with a to z in upper case. With `isLeadByte`, the byte after a lead byte of a
// two-byte character stays as it is.
std::string UpperAscii(std::string_view text, bool (*isLeadByte)(unsigned char) = nullptr);

// Equal texts when the letters are taken as upper case.
bool SameAsciiNoCase(std::string_view a, std::string_view b);

// Every unit lies below 0x80: a text the ANSI code pages keep as it is, unit for unit.
template <typename Unit>
constexpr bool IsAsciiText(std::basic_string_view<Unit> text) {
  for (const Unit unit : text)
    if (static_cast<uint32_t>(unit) >= 0x80) return false;
  return true;
}

}  // namespace kv
