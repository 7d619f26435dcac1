// A host-side library (the wizard, the kernel) loaded by the program itself, from a given
// folder or by the loader's ordinary search, so that the driver finds the same one loaded.
#pragma once

#include <memory>
#include <string>

namespace kvhost {

class HostLibrary {
 public:
  // `windowsName` such as "Plissendo.dll"; `folder` empty: the loader's search.
  HostLibrary(const std::string& windowsName, const std::string& folder, const std::string& role);
  ~HostLibrary();
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;

  // The entry `name`; throws Failure naming the library when it is missing.
  void* Entry(const char* name) const;

 private:
  std::string file_;
  void* library_ = nullptr;
};

// The host runtime's memory manager from `folder`, when the folder holds one (the Windows
// build's borlndmm.dll): loaded before the driver, the driver allocates its texts from the same
// one the program frees them with. Null when there is none to load.
std::unique_ptr<HostLibrary> LoadMemoryManager(const std::string& folder);

}  // namespace kvhost
