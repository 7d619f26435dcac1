// Loading of libraries named in Windows form ("Name.dll") and look-up of their entries.
#pragma once

namespace kv {

// The library found by the loader's ordinary search; null when it cannot be loaded. On POSIX
// "Name.dll" is loaded as "libName.so".
void* LoadLibraryByName(const char* windowsName);
// The address of the entry `name`; null when the library or the entry is missing.
void* LibraryEntry(void* library, const char* name);
// Undoes one LoadLibraryByName; a null library is ignored.
void UnloadLibrary(void* library);

}  // namespace kv
