// The holder of a device's lock, looked up in /proc/locks and named by /proc/<pid>/comm.
#include "PortHolder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kv {
namespace {

constexpr size_t kLocksReadLimit = 1 << 20;
constexpr size_t kNameLimit = 64;

// At most `limit` bytes of the file at `path`; empty when it cannot be read.
std::string ReadBounded(const std::string& path, size_t limit) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(limit, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

// The command name of process `pid`, printable ASCII only.
std::string CommandOf(int32_t pid) {
  const std::string raw = ReadBounded("/proc/" + std::to_string(pid) + "/comm", kNameLimit);
  std::string name;
  for (const char c : raw)
    if (c >= ' ' && c <= '~') name += c;
  return name;
}

}  // namespace

int32_t LockHolderIn(const std::string& locks, const LockedFile& file) {
  std::istringstream lines(locks);
  std::string line;
  while (std::getline(lines, line)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 00:19:6 0 EOF"; a waiter's line has "->" after the number.
    std::istringstream words(line);
    std::string number, kind, mode, access, where;
    long long pid = 0;
    if (!(words >> number >> kind >> mode >> access >> pid >> where) || kind == "->") continue;
    unsigned fileMajor = 0, fileMinor = 0;
    unsigned long long fileInode = 0;
    char end = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu%c", &fileMajor, &fileMinor, &fileInode, &end) != 3)
      continue;
    if (fileMajor == file.major && fileMinor == file.minor && fileInode == file.inode && pid > 0 &&
        pid <= INT32_MAX)
      return static_cast<int32_t>(pid);
  }
  return 0;
}

std::string HolderOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return "";
  const LockedFile file{major(status.st_dev), minor(status.st_dev), status.st_ino};
  const int32_t pid = LockHolderIn(ReadBounded("/proc/locks", kLocksReadLimit), file);
  if (pid == 0) return "";
  const std::string name = CommandOf(pid);
  return " (pid " + std::to_string(pid) + (name.empty() ? "" : ", " + name) + ")";
}

}  // namespace kv
