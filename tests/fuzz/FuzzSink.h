// The inverter's event sink as a bridge owns it, over a default parameter block with a few
// device entries, for the targets that go through the kernel's slots.
#pragma once

#include <memory>
#include <string_view>

#include "base/CountedText.h"
#include "event/MyEvent.h"
#include "model/ParamBlock.h"
#include "model/oemDefin.h"

namespace kv::fuzz {

// A stand-in owner the sink never dereferences: only its presence counts.
inline TDriverBridge* StandInOwner() {
  static int bridge = 0;
  return reinterpret_cast<TDriverBridge*>(&bridge);
}

inline void UseEntry(TPDB& block, int index, uint8_t type, std::string_view address) {
  TDeviceEntry& entry = block.Devices[index];
  entry.TypeIndex = type;
  WriteCounted(entry.TypeName, DeviceTypeNamesAnsi[type - 1]);
  WriteCounted(entry.Address, address);
}

// Entry 0 at station 1 (the default device), entry 3 at station 31, entry 5 at "7.2".
inline std::unique_ptr<TMyEvent> LineSink() {
  auto sink = std::make_unique<TMyEvent>(StandInOwner());
  FillDefaultBlock(sink->PDB());
  UseEntry(sink->PDB(), 0, 1, "1");
  UseEntry(sink->PDB(), 3, 3, "31");
  UseEntry(sink->PDB(), 5, 2, "7.2");
  return sink;
}

}  // namespace kv::fuzz
