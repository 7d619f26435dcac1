// Loading of libraries named in Windows form ("Name.dll") and look-up of their entries.
#pragma once

#include <string>

namespace kv {

// The library found by the loader's ordinary search; null when it cannot be loaded. On POSIX
// "Name.dll" is loaded as "libName.so".
void* LoadLibraryByName(const char* windowsName);
// The address of the entry `name`; null when the library or the entry is missing.
void* LibraryEntry(void* library, const char* name);
// The library at `path` (a file path, not searched for); null when it cannot be loaded, with
// the system's reason in `reason`.
void* LoadLibraryFromPath(const std::string& path, std::string& reason);
// The file name the platform gives the library "Name.dll" ("libName.so" on POSIX).
std::string LibraryFileName(const std::string& windowsName);
// Undoes one LoadLibraryByName or LoadLibraryFromPath; a null library is ignored.
void UnloadLibrary(void* library);

}  // namespace kv
