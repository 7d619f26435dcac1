// Read access to values of the system registry under HKEY_LOCAL_MACHINE.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

enum RegistryKind : uint8_t { RegistryMissing, RegistryString, RegistryOther };

struct RegistryValue {
  RegistryKind kind = RegistryMissing;
  std::string text;  // string values only: 8-bit, system code page
};

// The value `name` of the key `key` below HKEY_LOCAL_MACHINE (for example "Software\\KAVRI").
// Key and value names compare without regard to case; a missing key reads as a missing value.
RegistryValue ReadMachineValue(const std::string& key, const std::string& name);

}  // namespace kv
