// Reading the channel's port, line settings, protocol values and device entries from the block.
#include "hostlibs/kernel/ChannelConfig.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "base/CountedText.h"
#include "base/Define.h"
#include "base/Error.h"
#include "base/IntegerText.h"
#include "line/LineBytes.h"
#include "line/LineSettings.h"
#include "line/TcpAddress.h"

namespace kv::kernel {
namespace {

// The first address level read as the driver reads it (the integer reader's default rules:
// a sign or '$' and hexadecimal digits allowed, any number of digits, 32 bits); -1 when it is
// none.
int32_t StationOf(const std::string& address) {
  const std::optional<int64_t> station = ReadStation(address);
  return station ? static_cast<int32_t>(*station) : -1;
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
  config.line = LineSettingsOf(bytes);
  config.timeout = block.Timeout;
  config.interval = block.Interval;
  config.writeRetry = block.WriteRetry;
  config.readRetry = block.ReadRetry;
  config.options = {block.Option1 != 0, block.Option2 != 0, block.Option3 != 0};
  config.devices = DevicesOf(block);
  return config;
}

std::string LineText(const std::string& device, const SerialSettings& line) {
  if (IsTcpDevice(device)) return "raw TCP";
  char parity = '?';
  for (const LineParity& code : kLineParities)
    if (code.parity == line.parity) parity = code.letter;
  std::string text = std::to_string(line.baud) + " " + std::to_string(line.dataBits) + parity +
                     std::to_string(line.stopBits);
  if (line.rs485 != SerialRs485Off) text += std::string(" rs485 ") + SerialRs485Text(line.rs485);
  return text;
}

}  // namespace kv::kernel
