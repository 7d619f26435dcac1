// What the gateway knows of its channels at one moment, as services read it: every channel, its
// inverters and their tags, copied from the kernel's table after a scan.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/KernelTable.h"

namespace kvhost {

struct GatewayChannel {
  int32_t number = 0;
  std::string name;
  KvChannelRecord state{};
  std::vector<KvTagRecord> tags;  // project file order
  std::string deviceStatus;       // the driver's status line of each device, UTF-8
};

// One inverter: a device entry of a channel.
struct GatewayDevice {
  int32_t channel = 0;  // GatewayChannel::number
  int32_t entry = 0;    // device entry, also the Modbus unit identifier
  int32_t station = 0;  // station number on the line
  std::string type;     // "E500"
  std::string name;     // "line1-inv1": the MQTT topic's name
  // Per row of kPoints: the index of the gateway's tag in its channel's tags; -1 for none.
  std::vector<int32_t> points;
};

struct GatewayView {
  uint64_t serial = 0;  // grows with every scan taken in
  int64_t takenMs = 0;  // ms since 1970 when this view was made
  std::vector<GatewayChannel> channels;
  std::vector<GatewayDevice> devices;

  const GatewayChannel* Channel(int32_t number) const;
  const GatewayDevice* Device(int32_t entry) const;
  // The tag of `device` for row `row` of kPoints; null while there is none.
  const KvTagRecord* Point(const GatewayDevice& device, size_t row) const;
};

}  // namespace kvhost
