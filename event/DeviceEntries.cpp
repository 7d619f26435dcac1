#include "event/DeviceEntries.h"

#include <charconv>

#include "model/CountedText.h"

namespace kv {

std::optional<int32_t> StrictInteger(std::string_view text) {
  int base = 10;
  bool negative = false;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // An unsigned magnitude: from_chars takes no sign of its own then.
  uint64_t magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (magnitude > limit) return std::nullopt;
  const int64_t value =
      negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}

bool IsUsedEntry(const TPDB& block, int32_t index) {
  return index >= 0 && index < kDeviceCount && IsInUse(block.Devices[index]);
}

const TRange* StationRange(int32_t type) {
  if (type < 1 || type > kDeviceTypeCount) return nullptr;
  return &DeviceAddressRanges[type - 1];
}

std::string StationText(const TDeviceEntry& entry) {
  const std::string address = ReadCounted(entry.Address);
  return address.substr(0, address.find('.'));
}

}  // namespace kv
