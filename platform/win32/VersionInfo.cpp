// The system's version services (version.dll).
#include "platform/VersionInfo.h"

#include <windows.h>

namespace kv {

// Serves a file's version data in three steps: ask for the size, read into a caller's buffer of
// that size, then query the buffer by path. A query's result points into that buffer and lasts
// only as long as it does.
uint32_t VersionInfoSize(const std::string& fileName) {
  DWORD ignored = 0;
  return GetFileVersionInfoSizeA(fileName.c_str(), &ignored);
}

bool VersionInfoRead(const std::string& fileName, void* buffer, uint32_t size) {
  return buffer && GetFileVersionInfoA(fileName.c_str(), 0, size, buffer) != 0;
}

bool VersionInfoQuery(const void* buffer, const std::string& path, const void** value,
                      uint32_t* length) {
  if (!buffer || !value || !length) return false;
  void* found = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(buffer, path.c_str(), &found, &size)) return false;
  *value = found;
  *length = size;
  return true;
}

}  // namespace kv
