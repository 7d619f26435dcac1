// How the channel's RS-485 transmitter is switched, from the kernel's settings: each named
// KORVADINE_..., its form with "_<channel>" appended taking precedence for one channel.
#pragma once

#include <cstdint>

#include "line/SerialSettings.h"

namespace kv::kernel {

inline constexpr const char* kRs485Setting = "KORVADINE_RS485";
inline constexpr const char* kRs485DelayBeforeSetting = "KORVADINE_RS485_DELAY_BEFORE_MS";
inline constexpr const char* kRs485DelayAfterSetting = "KORVADINE_RS485_DELAY_AFTER_MS";

// Sets the RS-485 fields of `line` for channel `channel`: off and no delays when unset. Throws
// kv::Error naming the setting, its value and the values allowed.
void ReadLineTransmitter(int32_t channel, SerialSettings& line);

}  // namespace kv::kernel
