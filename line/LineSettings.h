// The serial settings a channel's block gives: its data bits, baud rate, parity and stop-bits
// bytes read through the codes of line/LineBytes.h, each refused by its offset when out of range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "base/Error.h"
#include "line/LineBytes.h"
#include "line/SerialSettings.h"

namespace kv {

[[noreturn]] inline void RefuseLineByte(size_t offset, const char* what, uint8_t value,
                                        const std::string& allowed) {
  throw Error("line settings: byte " + std::to_string(offset) + " (" + what + ") is " +
              std::to_string(value) + "; " + allowed + " expected");
}

// Reads the settings bytes of a whole block (block offsets); throws kv::Error naming the byte,
// its value and the values it takes.
inline SerialSettings LineSettingsOf(const uint8_t* block) {
  SerialSettings line;
  const uint8_t data = block[kLineDataBitsOffset];
  if (data < kLineMinDataBits || data > kLineMaxDataBits)
    RefuseLineByte(kLineDataBitsOffset, "data bits", data,
                   std::to_string(kLineMinDataBits) + " to " + std::to_string(kLineMaxDataBits));
  line.dataBits = data;
  const uint8_t baud = block[kLineBaudOffset];
  if (baud >= std::size(kLineBaudRates))
    RefuseLineByte(kLineBaudOffset, "baud rate", baud, kLineBaudCodes);
  line.baud = kLineBaudRates[baud];
  const uint8_t parity = block[kLineParityOffset];
  if (parity >= std::size(kLineParities))
    RefuseLineByte(kLineParityOffset, "parity", parity, kLineParityCodes);
  line.parity = kLineParities[parity].parity;
  const uint8_t stop = block[kLineStopBitsOffset];
  if (stop >= std::size(kLineStopBits))
    RefuseLineByte(kLineStopBitsOffset, "stop bits", stop, kLineStopBitsCodes);
  line.stopBits = kLineStopBits[stop];
  return line;
}

}  // namespace kv
