// A library named "Name.dll" is the shared object "libName.so", found by the dynamic loader's
// ordinary search.
#include "platform/Library.h"

#include <dlfcn.h>

#include <string>
#include <string_view>

namespace kv {
namespace {

bool EndsWithDll(std::string_view name) {
  constexpr std::string_view kSuffix = ".dll";
  if (name.size() < kSuffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - kSuffix.size());
  for (size_t i = 0; i < kSuffix.size(); ++i) {
    const char c = tail[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kSuffix[i]) return false;
  }
  return true;
}

// Empty when the name is not a bare file name.
std::string SharedObjectName(std::string_view windowsName) {
  if (windowsName.find_first_of("/\\") != std::string_view::npos) return {};
  if (EndsWithDll(windowsName)) windowsName.remove_suffix(4);
  if (windowsName.empty()) return {};
  return "lib" + std::string(windowsName) + ".so";
}

}  // namespace

void* LoadLibraryByName(const char* windowsName) {
  if (!windowsName) return nullptr;
  try {
    const std::string name = SharedObjectName(windowsName);
    return name.empty() ? nullptr : dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  } catch (...) {
    return nullptr;
  }
}

void* LibraryEntry(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

void UnloadLibrary(void* library) {
  if (library) dlclose(library);
}

}  // namespace kv
