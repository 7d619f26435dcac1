// The file test of the POSIX build. Paths arrive in Windows form and in code page 936: they
// are converted to the file system's UTF-8, a drive prefix "X:" is dropped (the root stands
// for every drive) and "\" becomes "/".
#include "platform/FileTest.h"

#include <iconv.h>
#include <sys/stat.h>

namespace kv {
namespace {

// False when the text is no valid code page 936 text.
bool Cp936ToUtf8(const std::string& text, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", "CP936");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(text.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return rc != static_cast<size_t>(-1) && inLeft == 0;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string PosixPath(const std::string& windowsPath) {
  std::string path;
  if (!Cp936ToUtf8(windowsPath, path)) path = windowsPath;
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
