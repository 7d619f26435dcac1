// The settings bytes of a parameter block as a test writes them: baud, data bits, parity and
// stop-bit codes at their offsets, the rest zero.
#pragma once

#include <array>
#include <cstdint>

#include "line/LineBytes.h"

namespace kv::test {

using LineBytes = std::array<uint8_t, kLineStopBitsOffset + 1>;

inline LineBytes LineBlock(uint8_t baud, uint8_t data, uint8_t parity, uint8_t stop) {
  LineBytes block{};
  block[kLineBaudOffset] = baud;
  block[kLineDataBitsOffset] = data;
  block[kLineParityOffset] = parity;
  block[kLineStopBitsOffset] = stop;
  return block;
}

}  // namespace kv::test
