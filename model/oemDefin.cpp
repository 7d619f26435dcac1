// Look-ups in the sub-address ranges, and the device type names in UTF-16.
#include "model/oemDefin.h"

#include <stdexcept>

#include "platform/CodePage.h"

namespace kv {

const TRange& SubAddressRange(int32_t type, int32_t item, int32_t level) {
  if (type < 1 || type > kDeviceTypeCount || !IsItemNumber(item) || level < 0 ||
      level >= kLevelCount)
    throw std::out_of_range("no sub-address range");
  return SubAddressRanges[((type - 1) * kItemCount + item) * kLevelCount + level];
}

const WideText* DeviceTypeNames() {
  static const WideText names[kDeviceTypeCount] = {
      AnsiToWide(std::string(DeviceTypeNamesAnsi[0])),
      AnsiToWide(std::string(DeviceTypeNamesAnsi[1])),
      AnsiToWide(std::string(DeviceTypeNamesAnsi[2])),
  };
  return names;
}

}  // namespace kv
