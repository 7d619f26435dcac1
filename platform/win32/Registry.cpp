// The system registry, opened for reading only.
#include "platform/Registry.h"

#include <windows.h>

namespace kv {
namespace {

// Reads one string value from the local machine's part of the registry. OpenKey holds the key for
// the length of a call and closes it on every way out, with null standing for a key that did not
// open. ReadMachineValue asks for type and size, then for the data.
class OpenKey {
 public:
  explicit OpenKey(const std::string& key) {
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &handle_) !=
        ERROR_SUCCESS)
      handle_ = nullptr;
  }
  ~OpenKey() {
    if (handle_) RegCloseKey(handle_);
  }
  // A copy would close the same handle twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY Get() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

}  // namespace

RegistryValue ReadMachineValue(const std::string& key, const std::string& name) {
  const OpenKey opened(key);
  if (!opened.Get()) return {};
  // The value may grow between the two questions: ask again while it does.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(opened.Get(), name.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS)
      return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {RegistryOther, {}};
    // The spare byte keeps the buffer from being empty when the size is 0.
    std::string text(size + 1, '\0');
    DWORD got = size;
    const LONG rc = RegQueryValueExA(opened.Get(), name.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(text.data()), &got);
    if (rc == ERROR_MORE_DATA) continue;
    if (rc != ERROR_SUCCESS) return {};
    // The type is checked again because the value may have been replaced between the two
    // questions.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {RegistryOther, {}};
    text.resize(got < size ? got : size);
    // The stored size usually counts the terminator: "COM3" comes as 5 bytes and is cut to 4.
    const size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
    return {RegistryString, text};
  }
  return {};
}

}  // namespace kv
