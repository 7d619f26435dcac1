// The file-existence test of the platform.
#pragma once

#include <string>

namespace kv {

// True when `path` (8-bit, system code page, Windows form) names an existing file that is not
// a directory. On POSIX a drive prefix "X:" names the root and "\" separates like "/".
bool FileExists(const std::string& path);

}  // namespace kv
