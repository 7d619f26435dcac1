// The Windows file test: a path that names an existing file, not a directory.
#include "platform/FileTest.h"

#include <windows.h>

namespace kv {

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kv
