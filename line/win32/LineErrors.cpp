// The texts of the system's errors on a serial port.
#include "LineErrors.h"

#include "platform/SystemReason.h"

namespace kv {

std::string OpenFailureText(DWORD error) {
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
    return "in use by another program";
  return "cannot open: " + SystemReason(error);
}

}  // namespace kv
