// Libraries in Windows form, "Name.dll", are loaded as "libName.so" through the dynamic
// loader's ordinary search.
#include "platform/Library.h"

#include <dlfcn.h>

#include <string>
#include <string_view>

#include "base/AsciiCase.h"

namespace kv {
namespace {

bool EndsWithDll(const std::string& name) {
  return name.size() >= 4 &&
         SameAsciiNoCase(std::string_view(name).substr(name.size() - 4), ".dll");
}

}  // namespace

std::string LibraryFileName(const std::string& windowsName) {
  std::string base = windowsName;
  if (EndsWithDll(base)) base.resize(base.size() - 4);
  return "lib" + base + ".so";
}

void* LoadLibraryByName(const char* windowsName) {
  if (!windowsName || !*windowsName) return nullptr;
  return dlopen(LibraryFileName(windowsName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* LoadLibraryFromPath(const std::string& path, std::string& reason) {
  // A name without "/" would be searched for.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();  // NOLINT(concurrency-mt-unsafe): its text is per thread
    reason = error ? error : "not loadable";
  }
  return library;
}

void* LibraryEntry(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

void UnloadLibrary(void* library) {
  if (library) dlclose(library);
}

}  // namespace kv
