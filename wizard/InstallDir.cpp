// The host's install directory, read from where the host registers it.
#include "wizard/InstallDir.h"

#include <string_view>

#include "base/Error.h"
#include "model/BaseFunc.h"
#include "platform/FileTest.h"
#include "platform/LeadByte.h"
#include "platform/Registry.h"

namespace kv {
namespace {

// Finds the directory the host is installed in by cutting the registered path after its last
// separator and looking for the host's ini file there. If the file is not found, the relative
// parent directory is answered instead.
constexpr const char* kHostKey = "Software\\KAVRI";
constexpr const char* kPathValue = "PATH";
constexpr std::string_view kHostIniFile = "Pelquin.ini";
constexpr std::string_view kParentDir = "..\\";

}  // namespace

std::string DirectoryPart(const std::string& path) {
  size_t end = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    // In code page 936 a second byte can equal the backslash, so both bytes are passed over
    // together.
    if (IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    // "C:\Host\App.exe" ends with end at 8 and gives "C:\Host\".
    if (path[i] == '\\' || path[i] == ':') end = i + 1;
  }
  return path.substr(0, end);
}

std::string ReadInstallDir() {
  const RegistryValue value = ReadMachineValue(kHostKey, kPathValue);
  if (value.kind == RegistryOther) throw Error("the install path is no string");
  const std::string dir = TrimControls(DirectoryPart(value.text));
  if (FileExists(dir + std::string(kHostIniFile))) return dir;
  return std::string(kParentDir);
}

}  // namespace kv
