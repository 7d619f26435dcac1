#include "hostlibs/kernel/ChannelConfig.h"

#include <algorithm>

#include "base/Error.h"

namespace kv::kernel {
namespace {

// Offsets in the block.
constexpr size_t kPortName = 1;
constexpr size_t kPortCapacity = 10;
constexpr size_t kDataBits = 12;
constexpr size_t kBaudRate = 13;
constexpr size_t kParity = 14;
constexpr size_t kStopBits = 15;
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

constexpr uint32_t kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A counted text: a length byte, then as many characters (a longer length is cut).
std::string Counted(const uint8_t* at, size_t capacity) {
  const size_t length = std::min<size_t>(at[0], capacity);
  return std::string(reinterpret_cast<const char*>(at + 1), length);
}

uint16_t Word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

[[noreturn]] void BadByte(size_t offset, const char* what, uint8_t value, const char* allowed) {
  throw Error("line settings: byte " + std::to_string(offset) + " (" + what + ") is " +
              std::to_string(value) + "; " + allowed);
}

SerialSettings LineOf(const uint8_t* block) {
  SerialSettings line;
  const uint8_t data = block[kDataBits];
  if (data < 5 || data > 8) BadByte(kDataBits, "data bits", data, "5 to 8 expected");
  line.dataBits = data;
  const uint8_t baud = block[kBaudRate];
  if (baud >= std::size(kBaudRates))
    BadByte(kBaudRate, "baud rate", baud, "0 to 7 expected (1200 to 115200 baud)");
  line.baud = kBaudRates[baud];
  const uint8_t parity = block[kParity];
  if (parity > 2) BadByte(kParity, "parity", parity, "0 none, 1 odd or 2 even expected");
  line.parity = static_cast<SerialParity>(parity);
  const uint8_t stop = block[kStopBits];
  if (stop != 0 && stop != 2) BadByte(kStopBits, "stop bits", stop, "0 (one) or 2 (two) expected");
  line.stopBits = stop == 2 ? 2 : 1;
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
  config.port = Counted(block + kPortName, kPortCapacity);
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

std::array<uint8_t, 4> SettingsBytes(const SerialSettings& line) {
  const auto* found = std::find(std::begin(kBaudRates), std::end(kBaudRates), line.baud);
  if (found == std::end(kBaudRates))
    throw Error("line settings: " + std::to_string(line.baud) + " baud has no settings byte");
  return {line.dataBits, static_cast<uint8_t>(found - std::begin(kBaudRates)),
          static_cast<uint8_t>(line.parity), static_cast<uint8_t>(line.stopBits == 2 ? 2 : 0)};
}

std::string LineText(const SerialSettings& line) {
  const char parity = line.parity == SerialParity::Odd    ? 'O'
                      : line.parity == SerialParity::Even ? 'E'
                                                          : 'N';
  return std::to_string(line.baud) + " " + std::to_string(line.dataBits) + parity +
         std::to_string(line.stopBits);
}

}  // namespace kv::kernel
