// The system's texts for the error codes of Windows calls.
#pragma once

#include <string>

namespace kv {

#ifdef _WIN32
// The system's text for `error` (GetLastError, WSAGetLastError), without its line break.
std::string SystemReason(unsigned long error);
#endif

}  // namespace kv
