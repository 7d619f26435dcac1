#include "event/DeviceEntries.h"

#include "base/CountedText.h"

namespace kv {
namespace {

// Up to this many decimal digits always lie in the integer reader's range.
constexpr size_t kPlainDigits = 9;

}  // namespace

bool IsUsedEntry(const TPDB& block, int32_t index) {
  return index >= 0 && index < kDeviceCount && IsInUse(block.Devices[index]);
}

const TRange* StationRange(int32_t type) {
  if (type < 1 || type > kDeviceTypeCount) return nullptr;
  return &DeviceAddressRanges[type - 1];
}

std::string_view StationText(const TDeviceEntry& entry) {
  const std::string_view address = CountedView(entry.Address);
  return address.substr(0, address.find('.'));
}

// Plain decimal digits, the usual form, are read here; the block's default search reads every
// entry. Anything else goes to the integer reader.
std::optional<int32_t> StationNumber(const TDeviceEntry& entry) {
  int32_t value = 0;
  size_t digits = 0;
  for (const char c : CountedView(entry.Address)) {
    if (c == '.') break;
    if (c < '0' || c > '9' || digits == kPlainDigits) return StrictInteger(StationText(entry));
    value = value * 10 + (c - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace kv
