// Serial lines through termios: raw mode, the block's speed and character frame, no flow
// control; the device locked for this program alone; the descriptor is non-blocking and waited
// on with poll.
#include "platform/SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "PortHolder.h"
#include "TermiosMode.h"
#include "base/Error.h"
#include "platform/LineReceive.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

// Linux numbers the slaves of its pseudo-terminals under these major device numbers.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

bool IsPseudoTerminal(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  const unsigned number = major(status.st_rdev);
  return number >= kPtySlaveMajorFirst && number <= kPtySlaveMajorLast;
}

void ApplySettings(int fd, const SerialSettings& settings) {
  const TermiosMode line = TermiosOf(settings, IsPseudoTerminal(fd));
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) throw Error(ErrnoText(errno));
  ApplyTermiosMode(line, mode);
  if (tcsetattr(fd, TCSANOW, &mode) != 0) throw Error(ErrnoText(errno));
}

[[noreturn]] void LineFailure(const std::string& port, const std::string& what, int error) {
  throw Error(port + ": " + what + ": " + ErrnoText(error));
}

[[noreturn]] void InUse(const std::string& name, const std::string& device) {
  throw Error(name + ": in use by another program" + HolderOf(device));
}

// Opens `device` for this program alone: its lock taken, and other opens refused where the
// device allows it. Throws kv::Error naming the line, and the holder where the system tells.
int OpenAlone(const std::string& name, const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == EBUSY) InUse(name, device);
    LineFailure(name, "cannot open", error);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) InUse(name, device);
    LineFailure(name, "cannot lock", error);
  }
  // A device without a terminal's modes refuses the request; its lock still holds.
  if (ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
    const int error = errno;
    close(fd);
    LineFailure(name, "cannot lock", error);
  }
  return fd;
}

}  // namespace

struct SerialLine::Native {
  int fd = -1;
  std::string pending;  // received after a terminator, handed out by the next read
  Clock::time_point written = Clock::now();
};

std::string DefaultSerialDevice(const std::string& port) {
  if (port.find('/') != std::string::npos) return port;
  const bool com = port.size() > 3 &&
                   (port.compare(0, 3, "COM") == 0 || port.compare(0, 3, "com") == 0) &&
                   port.find_first_not_of("0123456789", 3) == std::string::npos;
  if (com) {
    const unsigned long number = std::stoul(port.substr(3));
    if (number > 0) return "/dev/ttyS" + std::to_string(number - 1);
  }
  return "/dev/" + port;
}

SerialLine::SerialLine(const std::string& port, const std::string& device,
                       const SerialSettings& settings)
    : port_(port), device_(device), native_(new Native) {
  const std::string name = port == device ? port : port + " (" + device + ")";
  try {
    native_->fd = OpenAlone(name, device);
  } catch (...) {
    delete native_;
    throw;
  }
  try {
    if (!isatty(native_->fd)) throw Error("not a serial device");
    ApplySettings(native_->fd, settings);
  } catch (const Error& failure) {
    ioctl(native_->fd, TIOCNXCL);
    close(native_->fd);
    delete native_;
    throw Error(name + ": cannot set up the line: " + failure.what());
  }
  DropInput();
}

std::string SerialLine::Name() const {
  return port_ == device_ ? port_ : port_ + " (" + device_ + ")";
}

SerialLine::~SerialLine() {
  // The exclusive mode outlives this descriptor where the device stays open at its other end.
  ioctl(native_->fd, TIOCNXCL);
  close(native_->fd);
  delete native_;
}

void SerialLine::DropInput() {
  native_->pending.clear();
  tcflush(native_->fd, TCIFLUSH);
  char buffer[256];
  while (read(native_->fd, buffer, sizeof buffer) > 0) {
  }
}

void SerialLine::Write(const std::string& frame) {
  size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t done = write(native_->fd, frame.data() + sent, frame.size() - sent);
    if (done > 0) {
      sent += static_cast<size_t>(done);
      continue;
    }
    if (done < 0 && errno != EAGAIN && errno != EINTR) LineFailure(port_, "cannot send", errno);
    pollfd ready{native_->fd, POLLOUT, 0};
    if (poll(&ready, 1, 1000) == 0) throw Error(port_ + ": cannot send: the line does not drain");
  }
  tcdrain(native_->fd);
  native_->written = Clock::now();
}

bool SerialLine::ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) {
  const Clock::time_point deadline = native_->written + std::chrono::milliseconds(timeoutMs);
  return ReceiveThrough(native_->pending, terminator, deadline, reply,
                        [this](int64_t leftMs, std::string& pending) {
                          pollfd ready{native_->fd, POLLIN, 0};
                          const int woken = poll(&ready, 1, static_cast<int>(leftMs));
                          if (woken < 0 && errno != EINTR)
                            LineFailure(port_, "cannot receive", errno);
                          if (woken <= 0) return;
                          char buffer[256];
                          const ssize_t got = read(native_->fd, buffer, sizeof buffer);
                          if (got > 0)
                            pending.append(buffer, static_cast<size_t>(got));
                          else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                            LineFailure(port_, "cannot receive", got == 0 ? EIO : errno);
                        });
}

}  // namespace kv
