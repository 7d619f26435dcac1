// Libraries through the Windows loader and its ordinary search order.
#include "platform/Library.h"

#include <windows.h>

namespace kv {

void* LoadLibraryByName(const char* windowsName) {
  if (!windowsName || !*windowsName) return nullptr;
  return LoadLibraryA(windowsName);
}

void* LibraryEntry(void* library, const char* name) {
  if (!library || !name) return nullptr;
  const FARPROC entry = GetProcAddress(static_cast<HMODULE>(library), name);
  return reinterpret_cast<void*>(entry);
}

void UnloadLibrary(void* library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace kv
