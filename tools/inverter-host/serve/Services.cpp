// The services `serve` runs: Modbus TCP, MQTT and the web page, each when its settings ask for it.
#include "serve/Services.h"

#include "serve/http/HttpService.h"
#include "serve/modbus/ModbusService.h"
#include "serve/mqtt/MqttService.h"

namespace kvhost {

void AddServices(Gateway& gateway, const ServeSettings& settings) {
  if (settings.modbus) gateway.Add(std::make_unique<ModbusService>(gateway, settings));
  if (settings.mqtt) gateway.Add(std::make_unique<MqttService>(gateway, settings));
  if (settings.http) gateway.Add(std::make_unique<HttpService>(gateway, settings));
}

}  // namespace kvhost
