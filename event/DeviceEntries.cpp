#include "event/DeviceEntries.h"

#include "base/CountedText.h"

namespace kv {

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
