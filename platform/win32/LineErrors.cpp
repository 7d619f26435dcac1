// The texts of the system's errors on a serial port.
#include "LineErrors.h"

namespace kv {

// Turns Windows error codes into short texts for messages, falling back to the number when the
// system has no text. The code is a parameter, so callers must take GetLastError before another
// call changes it.
std::string SystemReason(DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length && text ? std::string(text, length) : std::string();
  // FormatMessageA allocated this buffer with LocalAlloc; the text has been copied by now.
  if (text) LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  if (reason.empty()) reason = "system error " + std::to_string(error);
  return reason;
}

std::string OpenFailureText(DWORD error) {
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
    return "in use by another program";
  return "cannot open: " + SystemReason(error);
}

}  // namespace kv
