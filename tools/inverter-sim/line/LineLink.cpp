// The --link symbolic link, held through a lock file by one simulator at a time.
#include "line/LineLink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace invsim {
namespace {

// Another simulator may remove the lock file between our open and flock: retry a few times.
constexpr int kLockTries = 5;

[[noreturn]] void Fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The holder's process id as the lock file gives it, or "unknown".
std::string HolderOf(int fd) {
  char text[24] = {};
  const ssize_t n = pread(fd, text, sizeof(text) - 1, 0);
  std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : "";
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return "unknown";
  return pid;
}

// Whether `fd` is still the file at `path`, not one removed since we opened it.
bool StillThere(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named {};
  return fstat(fd, &open_file) == 0 && stat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof(target));
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
}

// Removes a symbolic link left at path, never anything else.
void RemoveLink(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) unlink(path.c_str());
}

}  // namespace

LineLink::LineLink(std::string path, std::string target)
    : path_(std::move(path)), target_(std::move(target)) {
  Lock();
  RemoveLink(path_);
  if (symlink(target_.c_str(), path_.c_str()) < 0) {
    const int error = errno;
    unlink(LockPath(path_).c_str());
    close(lock_fd_);
    throw std::system_error(error, std::generic_category(), "--link " + path_);
  }
}

LineLink::~LineLink() {
  if (LinkTarget(path_) == target_) unlink(path_.c_str());
  unlink(LockPath(path_).c_str());
  close(lock_fd_);
}

void LineLink::Lock() {
  const std::string lock_path = LockPath(path_);
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) Fail("--link " + path_ + ": lock file " + lock_path);
    if (flock(fd, LOCK_EX | LOCK_NB) < 0) {
      const int error = errno;
      const std::string holder = HolderOf(fd);
      close(fd);
      if (error != EWOULDBLOCK) {
        throw std::system_error(error, std::generic_category(), "--link " + path_ + ": lock");
      }
      throw std::runtime_error("--link " + path_ + ": held by a running simulator (process " +
                               holder + ")");
    }
    if (!StillThere(fd, lock_path)) {
      close(fd);
      continue;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) < 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
      close(fd);
      Fail("--link " + path_ + ": lock file " + lock_path);
    }
    lock_fd_ = fd;
    return;
  }
  throw std::runtime_error("--link " + path_ + ": lock file " + lock_path +
                           " keeps changing under another simulator");
}

}  // namespace invsim
