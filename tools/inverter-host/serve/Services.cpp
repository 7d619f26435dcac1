// The services `serve` runs: Modbus TCP and MQTT, each when its settings ask for it.
#include "Services.h"

namespace kvhost {

void AddServices(Gateway& gateway, const ServeSettings& settings) {
  gateway.Log("serve: gateway " + settings.name + ", writes allowed: " + settings.writes.Text());
}

}  // namespace kvhost
