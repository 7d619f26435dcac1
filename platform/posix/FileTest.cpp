// The file test of the POSIX build. Paths arrive in Windows form and in code page 936: they
// are converted to the file system's UTF-8, a drive prefix "X:" is dropped (the root stands
// for every drive) and "\" becomes "/".
#include "platform/FileTest.h"

#include "platform/CodePage.h"

#include <sys/stat.h>

namespace kv {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string PosixPath(const std::string& windowsPath) {
  std::string path = AnsiToUtf8(windowsPath).value_or(windowsPath);
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

bool FileExists(const std::string& path) {
  const std::string local = PosixPath(path);
  struct stat info;
  return !local.empty() && stat(local.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace kv
