// The Unix socket that takes control commands.
#pragma once

#include <string>

namespace invsim {

// A listening Unix stream socket, removed again when closed.
class ControlSocket {
 public:
  // Replaces a stale socket file at path; throws std::system_error.
  explicit ControlSocket(std::string path);
  ControlSocket(const ControlSocket&) = delete;
  ControlSocket& operator=(const ControlSocket&) = delete;
  ~ControlSocket();

  int fd() const { return fd_; }
  // A new client connection, non-blocking, or -1 when none is waiting.
  int Accept() const;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace invsim
