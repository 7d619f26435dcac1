// The Windows environment service: settings from the process environment.
#include "platform/Environment.h"

#include <windows.h>

namespace kv {

// Reads a variable in two calls, one for the size and one for the text; an empty variable answers
// nullopt, just like an unset one.
std::optional<std::string> EnvironmentValue(const std::string& name) {
  const DWORD needed = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::string value(needed, '\0');
  const DWORD length = GetEnvironmentVariableA(name.c_str(), value.data(), needed);
  // Success excludes the terminator: "COM1" needs 5 and gives 4. A length of `needed` or more
  // means the value grew between the calls.
  if (length == 0 || length >= needed) return std::nullopt;
  value.resize(length);
  return value;
}

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  SetEnvironmentVariableA(name.c_str(), value.c_str());
}

}  // namespace kv
