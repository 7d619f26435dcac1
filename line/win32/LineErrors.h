// The texts of the system's errors on a serial port.
#pragma once

#include <windows.h>

#include <string>

namespace kv {

// Why an open of a port failed with `error`: "in use by another program" for the errors of an
// exclusive open that another program holds, otherwise "cannot open: " and the system's text.
std::string OpenFailureText(DWORD error);

}  // namespace kv
