// The Unix socket that takes control commands.
#include "control/ControlSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace invsim {

ControlSocket::ControlSocket(std::string path) : path_(std::move(path)) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Equal size is refused too, because sun_path must also hold the terminating zero copied below.
  if (path_.empty() || path_.size() >= sizeof(address.sun_path)) {
    throw std::system_error(ENAMETOOLONG, std::generic_category(), "control socket " + path_);
  }
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  struct stat info {};
  // lstat does not follow links, so only a socket itself is removed; another kind of file stays
  // and makes bind fail.
  if (lstat(path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) unlink(path_.c_str());

  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0 ||
      listen(fd_, 8) < 0) {
    // Saved because close may change errno. The descriptor is closed here since no destructor runs
    // after a constructor throws.
    const int error = errno;
    close(fd_);
    throw std::system_error(error, std::generic_category(), "control socket " + path_);
  }
}

ControlSocket::~ControlSocket() {
  close(fd_);
  unlink(path_.c_str());
}

int ControlSocket::Accept() const {
  // The flags are given here because on Linux the new socket does not inherit them from the
  // listening one.
  return accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

}  // namespace invsim
