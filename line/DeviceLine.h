// The line a port's device names: "tcp://HOST:PORT" a line over TCP, anything else a serial
// device.
#pragma once

#include <memory>
#include <string>

#include "base/Error.h"
#include "line/Line.h"
#include "line/SerialLine.h"
#include "line/TcpAddress.h"
#include "line/TcpLine.h"

namespace kv {

// Opens the line of `device` for the port `port`; a line over TCP takes no serial settings, and
// its server switches any RS-485 transmitter. Throws kv::Error naming the port, the device and
// the reason.
inline std::unique_ptr<Line> OpenDeviceLine(const std::string& port, const std::string& device,
                                            const SerialSettings& settings) {
  if (IsTcpDevice(device)) {
    if (settings.rs485 != SerialRs485Off)
      throw Error(port + " (" + device + "): rs485 = \"" + SerialRs485Text(settings.rs485) +
                  "\": a line over TCP has its transmitter switched by its server; set it off");
    return std::make_unique<TcpLine>(port, device);
  }
  return std::make_unique<SerialLine>(port, device, settings);
}

class DeviceLineOpener final : public LineOpener {
 public:
  std::unique_ptr<Line> Open(const std::string& port, const std::string& device,
                             const SerialSettings& settings) override {
    return OpenDeviceLine(port, device, settings);
  }
};

}  // namespace kv
