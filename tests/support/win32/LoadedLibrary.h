// A DLL loaded by name through the DLL search path, as the host loads the driver.
#pragma once

#include <windows.h>

#include <string>

namespace kv::test {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* name) : module_(LoadLibraryA(name)) {}
  ~LoadedLibrary() {
    if (module_) FreeLibrary(module_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool Loaded() const { return module_ != nullptr; }

  // The full path of the file that was loaded.
  std::string Path() const {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module_, buffer, sizeof buffer);
    return std::string(buffer, length);
  }

  void* Entry(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(module_, name));
  }

 private:
  HMODULE module_;
};

}  // namespace kv::test
