// Binding a tag to its device entry, and the default device of addresses without one.
#include "base/Boundary.h"
#include "event/DeviceEntries.h"
#include "event/EventImp.h"
#include "event/HostCalls.h"
#include "model/BaseFunc.h"

namespace kv {

bool TDrEvent::BindDevice(ITag* tag) {
  return Guarded(false, [&] {
    const int32_t index = Required(tag)->GetDeviceIndex();
    if (index < 0 || index >= kDeviceCount) return false;
    if (!Owner()) return false;
    TDeviceEntry& entry = PDB().Devices[index];
    if (!IsInUse(entry)) return false;
    // A station outside the type's range would address another inverter on the line.
    const TRange* stations = StationRange(entry.TypeIndex);
    int32_t station = -1;
    if (!ReadStation(entry, station)) station = -1;
    if (!stations || station < stations->Min || station > stations->Max) return false;
    entry.AddressValue = station;
    tag->SetDeviceAddress(0, station);
    tag->SetDeviceType(entry.TypeIndex);
    return true;
  });
}

int32_t TDrEvent::FindDefaultDevice() {
  return Guarded(int32_t{-1}, [&] { return defaultDevice_.Find(PDB()); });
}

}  // namespace kv
