// Binding a tag to its device entry, and the default device of addresses without one.
#include "base/Boundary.h"
#include "event/DeviceEntries.h"
#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/BaseFunc.h"

namespace kv {
namespace {

// Stations at or above this are never the default device.
constexpr int32_t kNoStation = 65535;

}  // namespace

bool TDrEvent::BindDevice(ITag* tag) {
  return Guarded(false, [&] {
    const int32_t index = Required(tag)->GetDeviceIndex();
    if (index < 0 || index >= kDeviceCount) return false;
    if (!Owner()) return false;
    TDeviceEntry& entry = PDB().Devices[index];
    if (!IsInUse(entry)) return false;
    // A station outside the type's range would address another inverter on the line.
    const TRange* stations = StationRange(entry.TypeIndex);
    const int32_t station = StrToIntOrMinus1(StationText(entry));
    if (!stations || station < stations->Min || station > stations->Max) return false;
    entry.AddressValue = station;
    tag->SetDeviceAddress(0, station);
    tag->SetDeviceType(entry.TypeIndex);
    return true;
  });
}

int32_t TDrEvent::FindDefaultDevice() {
  return Guarded(int32_t{-1}, [&] {
    int32_t lowest = kNoStation;
    int32_t best = -1;
    for (int32_t index = 0; index < kDeviceCount; ++index) {
      const TDeviceEntry& entry = PDB().Devices[index];
      if (!IsInUse(entry)) continue;
      const std::optional<int32_t> station = StrictInteger(StationText(entry));
      if (!station) return int32_t{-1};
      if (*station < lowest) {
        lowest = *station;
        best = index;
      }
    }
    return best;
  });
}

}  // namespace kv
