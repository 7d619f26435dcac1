// The default serial settings and the port name of a block.
#pragma once

#include <cstdint>
#include <string>

#include "base/Define.h"

namespace kv {

extern const TSerialParam DefaultSerialParam;

// The port name at the head of the block's communication settings.
std::string PortNameOf(const TPDB& block);

}  // namespace kv
