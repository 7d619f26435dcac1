#include "support/KernelLibrary.h"

#include <dlfcn.h>

namespace kv::test {

bool KernelLibraryLoaded() {
  void* library = dlopen("libQuorvane.so", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return false;
  dlclose(library);
  return true;
}

}  // namespace kv::test
