// The registry of the POSIX build is the file named by KORVADINE_REGISTRY; no variable or no
// file is an empty registry. The file is read anew for every query.
#include "platform/Registry.h"

#include <fstream>
#include <iterator>

#include "RegistryFile.h"
#include "platform/Environment.h"

namespace kv {

RegistryValue ReadMachineValue(const std::string& key, const std::string& name) {
  const std::string path = EnvironmentValue("KORVADINE_REGISTRY").value_or("");
  if (path.empty()) return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return FindRegistryValue(bytes, "HKEY_LOCAL_MACHINE\\" + key, name);
}

}  // namespace kv
