// inverter-host run: polls channels through the driver.
#include "Arguments.h"
#include "Commands.h"
#include "Failure.h"

namespace kvhost {

int RunCommand(const Args&) {
  throw Failure("run", "not available yet");
}

}  // namespace kvhost
