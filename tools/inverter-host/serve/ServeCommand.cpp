// inverter-host serve: the channels run as `run` runs them, their inverters served on Modbus
// TCP and MQTT.
#include <cstdio>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "commands/RunSession.h"
#include "serve/Services.h"
#include "serve/gateway/Gateway.h"
#include "serve/gateway/PointTable.h"
#include "serve/gateway/ServeSettings.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// Runs the channels with a gateway between them and the network services. Settings are read first,
// so a bad option or file stops the command before a service is created; the services are then
// added to the gateway, and RunSession gets its address and gives the exit code. The gateway is a
// local object, so it lives until the run has ended.
int Serve(const Arguments& arguments) {
  // Needs no channel and reads no settings, so the map can be printed on its own.
  if (arguments.Has("--register-map")) {
    std::fputs(RegisterMapText().c_str(), stdout);
    return 0;
  }
  if (arguments.Operands().empty()) throw UsageError("serve needs at least one CHANNEL");
  const ServeSettings settings = ReadServeSettings(arguments);
  // The expiry is a plain count of milliseconds until here, e.g. 5000 becomes five seconds.
  Gateway gateway(settings.name, std::chrono::milliseconds(settings.writeExpiryMs));
  AddServices(gateway, settings);
  return RunSession(arguments, &gateway);
}

}  // namespace

// The entries are positional and must follow the order of Subcommand's fields; Serve, last, is the
// function to run.
const Subcommand kServeSubcommand = {
    "serve",
    "CHANNEL...",
    "run channels as a gateway: their inverters on Modbus TCP, MQTT and a web page",
    "Runs the channels as 'run' does (same input commands, signals and exit codes) and\n"
    "serves their inverters: a Modbus TCP server (unit identifier = device entry), an MQTT\n"
    "client (state, availability and commands per inverter) and the operator's web page.\n"
    "Settings come from the [serve] section of --config FILE or of the first .toml CHANNEL\n"
    "(keys named as the options without --), then from the options. Native build only.\n",
    kServeOptions,
    kPollingOptions,
    "  0    every channel started and ended well (also after --register-map)\n"
    "  1    otherwise, with a one-line summary on standard error (or a failure before the run:\n"
    "       a port taken, a configuration refused)\n"
    "  2    a command line the program cannot use, or the Windows build\n"
    "  130  ended by Ctrl-C (SIGINT), 143 by SIGTERM; every driver freed first\n",
    "  inverter-host serve examples/two-inverters.toml --no-input\n"
    "  inverter-host serve line1 --modbus 0.0.0.0:502 --allow-writes 1:set_frequency\n"
    "  inverter-host serve line1 --mqtt 127.0.0.1:1883 --name line1 --discovery homeassistant\n"
    "  inverter-host serve line1 --http 8080 --http-token-file token --allow-writes all\n",
    Serve,
};

}  // namespace kvhost
