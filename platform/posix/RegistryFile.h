// The registry file of the POSIX build: the text form the Windows registry editor exports.
#pragma once

#include <string>

#include "platform/Registry.h"

namespace kv {

// Looks the value `name` of the key `fullKey` (with its root, "HKEY_LOCAL_MACHINE\...") up in
// the bytes of a registry file. A file without the editor's header line holds no values.
RegistryValue FindRegistryValue(const std::string& fileBytes, const std::string& fullKey,
                                const std::string& name);

}  // namespace kv
