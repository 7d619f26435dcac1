// Opening the simulator's end of a serial line: a pseudo-terminal or a device.
#pragma once

#include <string>

#include "line/LineFormat.h"

namespace invsim {

// The simulator's end of the serial line, raw and non-blocking.
class Line {
 public:
  // A new pseudo-terminal; the driver side opens path(), the slave.
  static Line OpenPty();
  // A serial device set to this speed and frame. Throws std::system_error or
  // std::invalid_argument for a speed termios does not know.
  static Line OpenDevice(const std::string& path, int baud, const LineFormat& format);

  Line(Line&& other) noexcept;
  Line& operator=(Line&&) = delete;
  ~Line();

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  Line(int fd, int keep_fd, std::string path);

  int fd_;
  int keep_fd_;  // the pty slave held open so the master never sees a hang-up
  std::string path_;
};

}  // namespace invsim
