// The port and serial settings bytes at the head of a channel's communication settings, as the
// host's kernel reads them and its wizard's settings page writes them. The driver fills them
// with its defaults (port COM1, then 8, 4, 0, 0, 4) and never reads them; the codes are chosen
// so that those defaults give the inverters' factory line, 19200 baud 8E2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "line/SerialLine.h"

namespace kv {

// Block offsets. The communication settings begin at kLineSettingsOffset; the settings page
// sees them from there, so its indices are these offsets less kLineSettingsOffset.
inline constexpr size_t kLineSettingsOffset = 1;
inline constexpr size_t kLinePortOffset = 1;  // a counted text: length, then the characters
inline constexpr size_t kLinePortCapacity = 10;
inline constexpr size_t kLineDataBitsOffset = 12;  // the number itself
inline constexpr size_t kLineBaudOffset = 13;      // a code of kLineBaudRates
inline constexpr size_t kLineParityOffset = 14;    // a code of kLineParities
inline constexpr size_t kLineStopBitsOffset = 15;  // a code of kLineStopBits
// Offset 16 is the settings page's own; the kernel does not read it.

inline constexpr uint8_t kLineMinDataBits = 5;
inline constexpr uint8_t kLineMaxDataBits = 8;

// Each table row's index is its code in the block.
inline constexpr uint32_t kLineBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct LineParity {
  SerialParity parity;
  char letter;  // as in "8E2"
};
// Code 0 is even, the inverters' factory parity.
inline constexpr LineParity kLineParities[] = {
    {SerialParity::Even, 'E'}, {SerialParity::Odd, 'O'}, {SerialParity::None, 'N'}};

// Code 0 is two stop bits, the inverters' factory setting.
inline constexpr uint8_t kLineStopBits[] = {2, 1};

// The codes in words, for a refusal of a byte.
inline constexpr const char* kLineBaudCodes =
    "0 = 1200, 1 = 2400, 2 = 4800, 3 = 9600, 4 = 19200, 5 = 38400, 6 = 57600 or 7 = 115200";
inline constexpr const char* kLineParityCodes = "0 even, 1 odd or 2 none";
inline constexpr const char* kLineStopBitsCodes = "0 two or 1 one";

}  // namespace kv
