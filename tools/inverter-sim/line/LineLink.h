// The --link symbolic link to the line's device, held by one running simulator at a time.
#pragma once

#include <string>

namespace invsim {

// Makes `path` a symbolic link to `target` and holds it through a lock file beside it
// (`path` + ".lock", with the holder's process id) until destroyed. A link left by a simulator
// that is gone is replaced; one that a running simulator holds is refused.
class LineLink {
 public:
  // Throws std::runtime_error naming the holder when a running simulator holds `path`, and
  // std::system_error when the lock or the link cannot be made (e.g. `path` is a file).
  LineLink(std::string path, std::string target);
  LineLink(const LineLink&) = delete;
  LineLink& operator=(const LineLink&) = delete;
  // Removes the link while it still points at the target, then the lock file.
  ~LineLink();

  static std::string LockPath(const std::string& path) { return path + ".lock"; }

 private:
  void Lock();

  std::string path_;
  std::string target_;
  int lock_fd_ = -1;
};

}  // namespace invsim
