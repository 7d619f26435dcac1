// Loading a host-side library from a folder or the loader's search, and finding its entries.
#include "libraries/HostLibrary.h"

#include <filesystem>

#include "platform/Library.h"
#include "values/Failure.h"

namespace kvhost {

// Loads a named library from one folder or through the loader's search and keeps it loaded for the
// object's life. The constructor either gets a handle or throws, so Entry and the destructor work
// on a loaded library, and pointers from Entry must not outlive the object. The search call passes
// no reason back, hence the preset one.
HostLibrary::HostLibrary(const std::string& windowsName, const std::string& folder,
                         const std::string& role) {
  const std::string file = kv::LibraryFileName(windowsName);
  std::string reason = "not found on the library search path (give its folder with --host-libs)";
  if (folder.empty()) {
    file_ = file;
    library_ = kv::LoadLibraryByName(windowsName.c_str());
  } else {
    file_ = folder + "/" + file;
    library_ = kv::LoadLibraryFromPath(file_, reason);
  }
  if (!library_) throw Failure(file_, "cannot load the " + role + ": " + reason);
}

HostLibrary::~HostLibrary() {
  kv::UnloadLibrary(library_);
}

void* HostLibrary::Entry(const char* name) const {
  void* entry = kv::LibraryEntry(library_, name);
  if (!entry) throw Failure(file_, std::string("has no entry ") + name);
  return entry;
}

std::unique_ptr<HostLibrary> LoadMemoryManager(const std::string& folder) {
  constexpr const char* kMemoryManager = "borlndmm.dll";
  std::error_code ignored;
  // With the error_code overload, a folder that cannot be examined counts as holding no memory
  // manager instead of throwing.
  if (folder.empty() ||
      !std::filesystem::exists(folder + "/" + kv::LibraryFileName(kMemoryManager), ignored))
    return nullptr;
  return std::make_unique<HostLibrary>(kMemoryManager, folder, "memory manager");
}

}  // namespace kvhost
