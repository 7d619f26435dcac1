// inverter-host serve: the channels run as `run` runs them, their inverters served on Modbus
// TCP and MQTT.
#include <cstdio>
#include <set>

#include "../Commands.h"
#include "../Failure.h"
#include "Gateway.h"
#include "PointTable.h"
#include "ServeSettings.h"
#include "Services.h"

namespace kvhost {

int ServeCommand(const Args& args) {
  std::set<std::string> valued = {"--driver", "--host-libs", "--trend",   "--scans",
                                  "--every",  "--port",      "--log-dir", "--watch"};
  for (size_t i = 0; i < kServeValuedCount; ++i) valued.insert(kServeValued[i]);
  const Arguments arguments(args, valued, {"--no-input", "--verbose-log", "--register-map"},
                            {"--port"});
  if (arguments.Has("--register-map")) {
    std::fputs(RegisterMapText().c_str(), stdout);
    return 0;
  }
  if (arguments.Operands().empty()) throw UsageError("serve needs at least one CHANNEL");
  const ServeSettings settings = ReadServeSettings(arguments);
  Gateway gateway(settings.name, std::chrono::milliseconds(settings.writeExpiryMs));
  AddServices(gateway, settings);
  return RunSession(arguments, &gateway);
}

}  // namespace kvhost
