// Frame pieces: a tag's station digits, bytes taken from a reply, hexadecimal numbers.
#include "event/LinkFrame.h"

#include <algorithm>

#include "base/AsciiCase.h"
#include "base/Error.h"
#include "event/SumCheck.h"

namespace kv {

bool StationNumberOf(ITag* tag, uint32_t& station) {
  const int32_t number = tag->GetDeviceAddress(0);
  if (number < kLowestStation || number > kHighestStation) return false;
  station = static_cast<uint32_t>(number);
  return true;
}

StationDigits StationDigitsOf(ITag* tag) {
  uint32_t station = 0;
  if (!StationNumberOf(tag, station)) throw Error("station number outside 0..255");
  return {{kHexDigits[station >> 4], kHexDigits[station & 0xF]}};
}

std::optional<uint32_t> HexNumber(std::string_view digits) {
  // As the integer reader reads them with hexadecimal digits only, at most eight, but without
  // its general rules: replies carry such fields on every transaction.
  constexpr size_t kMostDigits = 8;
  if (digits.empty() || digits.size() > kMostDigits) return std::nullopt;
  uint32_t value = 0;
  for (const char c : digits) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else
      return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

bool SameDigits(std::string_view a, std::string_view b) {
  return SameAsciiNoCase(a, b);
}

}  // namespace kv
