// The settings a serial line opens with: speed and character frame.
#pragma once

#include <cstdint>

namespace kv {

enum class SerialParity : uint8_t { None, Odd, Even };

struct SerialSettings {
  uint32_t baud = 19200;
  uint8_t dataBits = 8;
  SerialParity parity = SerialParity::Even;
  uint8_t stopBits = 2;
};

}  // namespace kv
