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

void* LoadLibraryByName(const char* windowsName) {
  if (!windowsName || !*windowsName) return nullptr;
  std::string base = windowsName;
  if (EndsWithDll(base)) base.resize(base.size() - 4);
  const std::string file = "lib" + base + ".so";
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* LibraryEntry(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

void UnloadLibrary(void* library) {
  if (library) dlclose(library);
}

}  // namespace kv
