#include "support/KernelLibrary.h"

#include <windows.h>

namespace kv::test {

bool KernelLibraryLoaded() {
  return GetModuleHandleA("Quorvane.dll") != nullptr;
}

}  // namespace kv::test
