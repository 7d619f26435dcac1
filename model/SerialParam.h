// The serial settings record at the head of the block's communication settings.
#pragma once

#include <cstdint>
#include <string>

#include "model/Define.h"

namespace kv {

#pragma pack(push, 1)
struct TSerialParam {
  TCountedText<10> PortName;
  uint8_t Settings[89];  // the host's serial settings page owns these
};
#pragma pack(pop)
static_assert(sizeof(TSerialParam) == 100);

extern const TSerialParam DefaultSerialParam;

// The port name at the head of the block's communication settings.
std::string PortNameOf(const TPDB& block);

}  // namespace kv
