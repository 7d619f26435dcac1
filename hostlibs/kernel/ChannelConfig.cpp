#include "hostlibs/kernel/ChannelConfig.h"

#include <algorithm>
#include <iterator>

#include "base/Error.h"
#include "host/LineBytes.h"

namespace kv::kernel {
namespace {

// Offsets in the block (the line's are in host/LineBytes.h).
constexpr size_t kOptions = 1002;
constexpr size_t kTimeout = 1010;
constexpr size_t kInterval = 1012;
constexpr size_t kWriteRetry = 1014;
constexpr size_t kReadRetry = 1015;
constexpr size_t kDevices = 1021;
constexpr size_t kDeviceSize = 213;
constexpr size_t kDeviceCount = 256;
// Offsets in a device entry.
constexpr size_t kAddress = 0;
constexpr size_t kAddressCapacity = 50;
constexpr size_t kTypeIndex = 55;
constexpr size_t kTypeName = 56;
constexpr size_t kTypeNameCapacity = 46;

// A counted text: a length byte, then as many characters (a longer length is cut).
std::string Counted(const uint8_t* at, size_t capacity) {
  const size_t length = std::min<size_t>(at[0], capacity);
  return std::string(reinterpret_cast<const char*>(at + 1), length);
}

uint16_t Word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

[[noreturn]] void BadByte(size_t offset, const char* what, uint8_t value,
                          const std::string& allowed) {
  throw Error("line settings: byte " + std::to_string(offset) + " (" + what + ") is " +
              std::to_string(value) + "; " + allowed + " expected");
}

SerialSettings LineOf(const uint8_t* block) {
  SerialSettings line;
  const uint8_t data = block[kLineDataBitsOffset];
  if (data < kLineMinDataBits || data > kLineMaxDataBits)
    BadByte(kLineDataBitsOffset, "data bits", data,
            std::to_string(kLineMinDataBits) + " to " + std::to_string(kLineMaxDataBits));
  line.dataBits = data;
  const uint8_t baud = block[kLineBaudOffset];
  if (baud >= std::size(kLineBaudRates))
    BadByte(kLineBaudOffset, "baud rate", baud, kLineBaudCodes);
  line.baud = kLineBaudRates[baud];
  const uint8_t parity = block[kLineParityOffset];
  if (parity >= std::size(kLineParities))
    BadByte(kLineParityOffset, "parity", parity, kLineParityCodes);
  line.parity = kLineParities[parity].parity;
  const uint8_t stop = block[kLineStopBitsOffset];
  if (stop >= std::size(kLineStopBits))
    BadByte(kLineStopBitsOffset, "stop bits", stop, kLineStopBitsCodes);
  line.stopBits = kLineStopBits[stop];
  return line;
}

// The first address level as a strict decimal number, -1 when it is none.
int32_t StationOf(const std::string& address) {
  const std::string first = address.substr(0, address.find('.'));
  if (first.empty() || first.size() > 9 ||
      first.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoi(first);
}

std::vector<DeviceEntry> DevicesOf(const uint8_t* block) {
  std::vector<DeviceEntry> devices;
  for (size_t i = 0; i < kDeviceCount; ++i) {
    const uint8_t* entry = block + kDevices + kDeviceSize * i;
    if (entry[kTypeIndex] == 0) continue;
    const std::string address = Counted(entry + kAddress, kAddressCapacity);
    devices.push_back({static_cast<int32_t>(i), address, StationOf(address), entry[kTypeIndex],
                       Counted(entry + kTypeName, kTypeNameCapacity)});
  }
  return devices;
}

}  // namespace

ChannelConfig ReadChannelConfig(const uint8_t* block) {
  if (!block) throw Error("no parameter block");
  ChannelConfig config;
  config.port = Counted(block + kLinePortOffset, kLinePortCapacity);
  if (config.port.empty()) throw Error("the parameter block names no port");
  config.line = LineOf(block);
  config.timeout = Word(block + kTimeout);
  config.interval = Word(block + kInterval);
  config.writeRetry = block[kWriteRetry];
  config.readRetry = block[kReadRetry];
  for (size_t i = 0; i < config.options.size(); ++i) config.options[i] = block[kOptions + i] != 0;
  config.devices = DevicesOf(block);
  return config;
}

std::string LineText(const SerialSettings& line) {
  char parity = '?';
  for (const LineParity& code : kLineParities)
    if (code.parity == line.parity) parity = code.letter;
  return std::to_string(line.baud) + " " + std::to_string(line.dataBits) + parity +
         std::to_string(line.stopBits);
}

}  // namespace kv::kernel
