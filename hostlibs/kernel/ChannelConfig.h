// What the kernel takes from the host's parameter block: the port and its line settings, the
// protocol values, the option flags and the device entries in use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "line/SerialLine.h"

namespace kv::kernel {

struct DeviceEntry {
  int32_t entry;         // 0..255
  std::string address;   // the entry's address text, 8-bit
  int32_t station;       // its first level read as the driver reads it; -1 when it is none
  int32_t typeIndex;     // 1..3
  std::string typeName;  // 8-bit, system code page
};

struct ChannelConfig {
  std::string port;
  SerialSettings line;
  int32_t timeout = 0;
  int32_t interval = 0;
  int32_t writeRetry = 0;
  int32_t readRetry = 0;
  std::array<bool, 3> options{};
  std::vector<DeviceEntry> devices;
};

// Reads a block of kPdbSize bytes; throws kv::Error naming the block offset of a settings
// byte the kernel cannot use. The settings bytes are read as line/LineBytes.h describes them.
ChannelConfig ReadChannelConfig(const uint8_t* block);

// "19200 8E2", and "19200 8E2 rs485 kernel" where a transmitter is switched; "raw TCP" for a
// line over TCP, where the device server keeps the serial settings.
std::string LineText(const std::string& device, const SerialSettings& line);

}  // namespace kv::kernel
