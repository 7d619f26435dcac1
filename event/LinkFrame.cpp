#include "event/LinkFrame.h"

#include <algorithm>

#include "event/SumCheck.h"
#include "model/BaseFunc.h"
#include "model/Error.h"

namespace kv {

std::string StationDigitsOf(ITag* tag) {
  const int32_t station = tag->GetDeviceAddress(0);
  if (station < kLowestStation || station > kHighestStation)
    throw Error("station number outside 0..255");
  return ValueToHex(station, kStationDigits);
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
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (const char c : digits) {
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else
      return std::nullopt;
    value = value << 4 | digit;
  }
  return value;
}

bool SameDigits(std::string_view a, std::string_view b) {
  return UpperAscii(a) == UpperAscii(b);
}

}  // namespace kv
