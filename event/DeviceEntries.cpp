// Reading the device entries of the sink's block: used entries, stations and their range.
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

std::string_view StationText(const TDeviceEntry& entry) {
  const std::string_view address = CountedView(entry.Address);
  return address.substr(0, address.find('.'));
}

std::optional<int32_t> ReadStationNumber(const TDeviceEntry& entry) {
  return StrictInteger(StationText(entry));
}

}  // namespace kv
