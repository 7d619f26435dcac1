// Whether the kernel or driver library is loaded, asked of the dynamic linker.
#include "support/KernelLibrary.h"

#include <dlfcn.h>

namespace kv::test {
namespace {

bool Loaded(const char* file) {
  void* library = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
  if (!library) return false;
  dlclose(library);
  return true;
}

}  // namespace

bool KernelLibraryLoaded() {
  return Loaded("libQuorvane.so");
}

bool DriverLibraryLoaded() {
  return Loaded("libKorvadine.so");
}

bool DriverStaysLoaded() {
  return false;
}

}  // namespace kv::test
