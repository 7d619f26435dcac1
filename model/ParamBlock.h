// The driver parameter block: defaults and the check of stale device entries.
#pragma once

#include "base/Define.h"

namespace kv {

// Overwrites every byte of `block` with the driver's defaults.
void FillDefaultBlock(TPDB& block);
// Clears every used entry whose type name no longer names its type (or whose type is unknown).
void CheckDeviceEntries(TPDB& block);

}  // namespace kv
