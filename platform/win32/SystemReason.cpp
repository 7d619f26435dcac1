// The system's texts for the error codes of Windows calls.
#include "platform/SystemReason.h"

#include <windows.h>

namespace kv {

std::string SystemReason(unsigned long error) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the call stores a pointer to its own buffer in text, hence the cast;
  // LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 unexpanded, as no
  // arguments are passed.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length && text ? std::string(text, length) : std::string();
  if (text) LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  // Reached when the lookup fails or only line ends and spaces came back.
  if (reason.empty()) reason = "system error " + std::to_string(error);
  return reason;
}

}  // namespace kv
