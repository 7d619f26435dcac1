// Frame pieces: a tag's station digits, bytes taken from a reply, hexadecimal numbers.
#include "event/LinkFrame.h"

#include <algorithm>

#include "base/AsciiCase.h"
#include "base/Error.h"
#include "base/IntegerText.h"
#include "event/SumCheck.h"

namespace kv {

bool StationNumberOf(ITag* tag, uint32_t& station) {
  const int32_t number = tag->GetDeviceAddress(0);
  if (number < kLowestStation || number > kHighestStation) return false;
  station = static_cast<uint32_t>(number);
  return true;
}

StationDigits StationDigitsOf(ITag* tag) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  uint32_t station = 0;
  if (!StationNumberOf(tag, station)) throw Error("station number outside 0..255");
  return {{kHexDigits[station >> 4], kHexDigits[station & 0xF]}};
}

std::string_view TakeBytes(std::string_view bytes, int64_t offset, int64_t count) {
  if (count <= 0) return {};
  const int64_t start = std::max<int64_t>(offset, 0);
  const auto size = static_cast<int64_t>(bytes.size());
  if (start >= size) return {};
  const int64_t taken = std::min(count, size - start);
  return bytes.substr(static_cast<size_t>(start), static_cast<size_t>(taken));
}

std::optional<uint32_t> HexNumber(std::string_view digits) {
  constexpr IntegerRules kHexDigits{
      .sign = false, .dollarHex = false, .hex = true, .maxDigits = 8, .min = 0, .max = UINT32_MAX};
  const std::optional<int64_t> value = ReadInteger(digits, kHexDigits);
  if (!value) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

bool SameDigits(std::string_view a, std::string_view b) {
  return SameAsciiNoCase(a, b);
}

}  // namespace kv
