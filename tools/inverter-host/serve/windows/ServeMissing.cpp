// inverter-host serve in the Windows build: the gateway's services are not in it.
#include <cstdio>

#include "cli/Arguments.h"
#include "cli/Commands.h"

namespace kvhost {
namespace {

int ServeMissing(const Arguments&) {
  std::fputs(
      "inverter-host: serve: not in this build; the gateway (Modbus TCP and MQTT) is in "
      "the native Linux build\n",
      stderr);
  return 2;
}

}  // namespace

const Subcommand kServeSubcommand = {
    "serve",
    "CHANNEL...",
    "run channels as a gateway (native Linux build only)",
    "The gateway (Modbus TCP and MQTT) is in the native Linux build; here serve says so.\n",
    OptionTable(),
    OptionTable(),
    "  2    always: not in this build\n",
    "  inverter-host serve line1\n",
    ServeMissing,
};

}  // namespace kvhost
