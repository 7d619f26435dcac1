// inverter-host serve in the Windows build: the gateway's services are not in it.
#include <cstdio>

#include "../../Commands.h"

namespace kvhost {

int ServeCommand(const Args&) {
  std::fputs(
      "inverter-host: serve: not in this build; the gateway (Modbus TCP and MQTT) is in "
      "the native Linux build\n",
      stderr);
  return 2;
}

}  // namespace kvhost
