// Libraries loaded by their Windows name or by path, with the system's reason for a failure.
#include "platform/Library.h"

#include <windows.h>

#include <string>

namespace kv {
namespace {

std::string SystemMessage(DWORD code) {
  char buffer[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

}  // namespace

void* LoadLibraryByName(const char* windowsName) {
  if (!windowsName || !*windowsName) return nullptr;
  return reinterpret_cast<void*>(LoadLibraryA(windowsName));
}

std::string LibraryFileName(const std::string& windowsName) {
  return windowsName;
}

void* LoadLibraryFromPath(const std::string& path, std::string& reason) {
  // The altered search order, which looks for the library's own dependencies beside it, wants
  // a full path.
  char full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  const std::string file = length > 0 && length < MAX_PATH ? std::string(full, length) : path;
  HMODULE library = LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) reason = SystemMessage(GetLastError());
  return reinterpret_cast<void*>(library);
}

void* LibraryEntry(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void UnloadLibrary(void* library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace kv
