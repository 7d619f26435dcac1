// Reading the device entries of the sink's parameter block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Define.h"
#include "model/BaseFunc.h"
#include "model/oemDefin.h"

namespace kv {

inline bool IsInUse(const TDeviceEntry& entry) {
  return entry.TypeIndex != 0;
}

// The entry number `index` names an entry of the block that is in use.
bool IsUsedEntry(const TPDB& block, int32_t index);

// The station numbers a device of type `type` may have; null for a type not in the list.
const TRange* StationRange(int32_t type);

// The station part of the entry's address: the text up to its first '.'.
std::string StationText(const TDeviceEntry& entry);

}  // namespace kv
