#include "hostlibs/kernel/ChannelConfig.h"

#include <cstring>

#include "base/CountedText.h"
#include "base/Define.h"
#include "base/Error.h"
#include "host/LineBytes.h"
#include "host/LineSettings.h"

namespace kv::kernel {
namespace {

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
  config.line = LineSettingsOf(bytes);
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
