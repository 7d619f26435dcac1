// The options every subcommand takes, and those of the subcommands that poll.
#include "cli/Options.h"

namespace kvhost {
namespace {

// Keeps the rows of the two common option tables in private constant arrays and publishes each as
// a pointer and a count taken from the array's size.
constexpr Option kShared[] = {
    {"--driver", "PATH", "the driver library (default ./libKorvadine.so, Korvadine.dll on Windows)",
     false},
    {"--host-libs", "DIR",
     "folder of the host libraries (kernel, wizard); default: the library\nsearch path", false},
    {"--baud", "N", "line speed: 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200", false},
    {"--parity", "P", "line parity: none, even or odd", false},
    {"--stop-bits", "N", "stop bits: 1 or 2", false},
    {"--data-bits", "N", "data bits: 7 or 8", false},
    {"--help", nullptr, "this text", false},
};

constexpr Option kPolling[] = {
    {"--port", "NAME=DEV", "the device a port name stands for (POSIX), e.g. COM1=/dev/ttyUSB0",
     true},
    {"--log-dir", "DIR", "folder of the driver's log file", false},
    {"--verbose-log", nullptr, "log every transaction", false},
};

}  // namespace

// A constexpr constructor over a constexpr array makes these tables constant-initialized, so a
// Subcommand in another file can copy kPollingOptions during its own start-up initialization.
const OptionTable kSharedOptions{kShared};
const OptionTable kPollingOptions{kPolling};

}  // namespace kvhost
