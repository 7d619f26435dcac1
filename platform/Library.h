// Loading of the host's libraries by their Windows file names.
#pragma once

namespace kv {

// Loads "Name.dll" through the system's ordinary library search; null when it cannot be loaded.
void* LoadLibraryByName(const char* windowsName);
// The address of the entry `name` in a loaded library; null when there is none.
void* LibraryEntry(void* library, const char* name);
// Drops one load of `library`; null is ignored.
void UnloadLibrary(void* library);

}  // namespace kv
