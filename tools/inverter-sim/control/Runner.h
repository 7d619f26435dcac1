// The program's loop: the line, the control peers and the signals.
#pragma once

#include "control/Options.h"

namespace invsim {

// Runs the simulator until quit, SIGINT, SIGTERM or SIGHUP; answers the exit status.
// Throws for a line or socket that cannot be opened.
int Run(const Options& options);

}  // namespace invsim
