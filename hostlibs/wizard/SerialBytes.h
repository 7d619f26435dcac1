// The serial settings at the start of a channel's communication settings: the port name and the
// line's settings bytes, coded as line/LineBytes.h says, the way the kernel reads them.
#pragma once

#include <cstdint>
#include <string>

namespace kv::wizard {

inline constexpr int kSettingsBytes = 1001;

struct SerialLine {
  std::string port;
  int32_t baud = 0;
  int32_t dataBits = 0;
  char parity = '?';
  int32_t stopBits = 0;
};

// The line the settings bytes describe; values the bytes do not describe come back as 0 ('?'
// for the parity).
SerialLine ReadSerialLine(const uint8_t* settings);
// Writes the port name and the settings bytes; throws std::invalid_argument naming a value
// the kernel cannot set.
void WriteSerialLine(const SerialLine& line, uint8_t* settings);
// "19200 8E2"
std::string DescribeLine(const SerialLine& line);

}  // namespace kv::wizard
