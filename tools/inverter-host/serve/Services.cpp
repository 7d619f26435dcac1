// The services `serve` runs: Modbus TCP and MQTT, each when its settings ask for it.
#include "Services.h"

#include "ModbusService.h"

namespace kvhost {

void AddServices(Gateway& gateway, const ServeSettings& settings) {
  if (settings.modbus) gateway.Add(std::make_unique<ModbusService>(gateway, settings));
}

}  // namespace kvhost
