// Whether the kernel or driver DLL is loaded, asked of the system's module list.
#include "support/KernelLibrary.h"

#include <windows.h>

namespace kv::test {

bool KernelLibraryLoaded() {
  return GetModuleHandleA("Quorvane.dll") != nullptr;
}

bool DriverLibraryLoaded() {
  return GetModuleHandleA("Korvadine.dll") != nullptr;
}

bool DriverStaysLoaded() {
  return true;
}

}  // namespace kv::test
