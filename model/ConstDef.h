// Constants of the driver parameter block.
#pragma once

#include <cstdint>

#include "base/Define.h"

namespace kv {

// The driver's own file name, as the host knows it.
inline constexpr const char* kDriverFileName = "Korvadine.dll";

inline constexpr int32_t DefaultTimeout = 500;
inline constexpr uint16_t DefaultInterval = 10;
inline constexpr uint8_t DefaultWriteRetry = 0;
inline constexpr uint8_t DefaultReadRetry = 0;

inline constexpr uint8_t DefaultOption1 = 1;
inline constexpr uint8_t DefaultOption2 = 0;
inline constexpr uint8_t DefaultOption3 = 0;

// Per-device settings the host keeps in every entry.
inline constexpr uint16_t DefaultSetting105 = 80;
inline constexpr uint16_t DefaultSetting107 = 32;
inline constexpr uint16_t DefaultSetting109 = 8;
inline constexpr uint16_t DefaultSetting111 = 49;

// Built-in definitions of protocol parameters 4 to 9: this driver defines none.
extern const TParamEntry ExtraParamDefs[kExtraParamCount];

}  // namespace kv
