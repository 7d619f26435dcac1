// Small helpers to build parameter blocks for tests.
#pragma once

#include <cstring>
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

// Entry 9, an E500 whose type name no longer names its type: checking the block clears it.
inline void AddStaleEntry(TPDB& block) {
  UseEntry(block, 9, DeviceTypeE500, "4");
  WriteCounted(block.Devices[9].TypeName, DeviceTypeNamesAnsi[0]);
}

// A block whose every field holds something an edit can be seen to keep or replace.
inline std::unique_ptr<TPDB> MarkedBlock() {
  auto block = DefaultBlock();
  UseEntry(*block, 1, DeviceTypeA500, "3");
  UseEntry(*block, 5, DeviceTypeE500, "17");
  UseEntry(*block, 7, DeviceTypeF500, "200.1");
  block->CommHead = 0x77;
  for (size_t i = 0; i < kCommSettingsSize; ++i)
    block->CommSettings[i] = static_cast<uint8_t>(i * 7 + 3);
  block->Option1 = 1;
  block->Option2 = 0;
  block->Option3 = 1;
  std::memset(block->Reserved1005, 0xA5, sizeof block->Reserved1005);
  block->Reserved1016 = 0x5A;
  block->Reserved1017 = 0x12345678;
  block->Timeout = 1234;
  block->Interval = 56;
  block->WriteRetry = 3;
  block->ReadRetry = 4;
  // Texts appended piece by piece: GCC 12 misreads a literal plus a temporary at -O3.
  for (int k = 0; k < kExtraParamCount; ++k) {
    const std::string number = std::to_string(k);
    WriteCounted(block->ExtraParams[k].Key, std::string("k").append(number));
    WriteCounted(block->ExtraParams[k].Description, std::string("d").append(number));
    WriteCounted(block->ExtraParams[k].Value, std::string("keep").append(number));
  }
  return block;
}

}  // namespace kv::test
