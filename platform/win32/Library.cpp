#include "platform/Library.h"

#include <windows.h>

namespace kv {

void* LoadLibraryByName(const char* windowsName) {
  if (!windowsName || !*windowsName) return nullptr;
  return reinterpret_cast<void*>(LoadLibraryA(windowsName));
}

void* LibraryEntry(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void UnloadLibrary(void* library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace kv
