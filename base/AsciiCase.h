// The one ASCII case fold: only the letters a to z and A to Z are touched.
#pragma once

#include <string>
#include <string_view>

namespace kv {

char UpperAscii(char c);

// The text with a to z in upper case. With `isLeadByte`, the byte after a lead byte of a
// two-byte character stays as it is.
std::string UpperAscii(std::string_view text, bool (*isLeadByte)(unsigned char) = nullptr);

// Equal texts when the letters are taken as upper case.
bool SameAsciiNoCase(std::string_view a, std::string_view b);

}  // namespace kv
