// Reading the channel's port, line settings, protocol values and device entries from the block.
#include "hostlibs/kernel/ChannelConfig.h"

#include <cstring>
#include <iterator>

#include "base/CountedText.h"
#include "base/Define.h"
#include "base/Error.h"
#include "host/LineBytes.h"

namespace kv::kernel {
namespace {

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

std::vector<DeviceEntry> DevicesOf(const TPDB& block) {
  std::vector<DeviceEntry> devices;
  for (int i = 0; i < kDeviceCount; ++i) {
    const TDeviceEntry& entry = block.Devices[i];
    if (entry.TypeIndex == 0) continue;
    const std::string address = ReadCounted(entry.Address);
    devices.push_back(
        {i, address, StationOf(address), entry.TypeIndex, ReadCounted(entry.TypeName)});
  }
  return devices;
}

}  // namespace

ChannelConfig ReadChannelConfig(const uint8_t* bytes) {
  if (!bytes) throw Error("no parameter block");
  const TPDB& block = *reinterpret_cast<const TPDB*>(bytes);
  TSerialParam head;
  std::memcpy(&head, block.CommSettings, sizeof head);
  ChannelConfig config;
  config.port = ReadCounted(head.PortName);
  if (config.port.empty()) throw Error("the parameter block names no port");
  config.line = LineOf(bytes);
  config.timeout = block.Timeout;
  config.interval = block.Interval;
  config.writeRetry = block.WriteRetry;
  config.readRetry = block.ReadRetry;
  config.options = {block.Option1 != 0, block.Option2 != 0, block.Option3 != 0};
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
