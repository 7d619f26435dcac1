// Small helpers to build parameter blocks for tests.
#pragma once

#include <memory>
#include <string>

#include "base/CountedText.h"
#include "base/Define.h"
#include "model/ParamBlock.h"
#include "model/oemDefin.h"

namespace kv::test {

inline std::unique_ptr<TPDB> DefaultBlock() {
  auto block = std::make_unique<TPDB>();
  FillDefaultBlock(*block);
  return block;
}

// Puts a device of type `type` (1..3) at entry `index` with the given address text.
inline void UseEntry(TPDB& block, int index, uint8_t type, const std::string& address) {
  TDeviceEntry& entry = block.Devices[index];
  entry.TypeIndex = type;
  WriteCounted(entry.TypeName, DeviceTypeNamesAnsi[type - 1]);
  WriteCounted(entry.Address, address);
}

}  // namespace kv::test
