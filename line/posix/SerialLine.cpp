// Serial lines through termios: raw mode, the block's speed and character frame, no flow
// control, the serial driver's RS-485 mode where it is asked for; the device locked for this
// program alone; the descriptor is non-blocking and waited on with poll.
#include "line/SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "PortHolder.h"
#include "TermiosMode.h"
#include "base/Error.h"
#include "line/LineReceive.h"
#include "line/ReplyLengths.h"
#include "line/ReplyTiming.h"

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

// Sets the line's mode on `fd`.
void ApplySettings(int fd, const TermiosMode& line) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) throw Error(ErrnoText(errno));
  ApplyTermiosMode(line, mode);
  if (tcsetattr(fd, TCSANOW, &mode) != 0) throw Error(ErrnoText(errno));
}

// Puts the serial driver in the RS-485 mode `wanted`; throws kv::Error naming the setting where
// the device refuses it (a pseudo-terminal answers ENOTTY) or its driver leaves the mode off.
void SetTransmitter(int fd, SerialRs485 setting, serial_rs485 wanted) {
  const std::string what =
      std::string("rs485 = \"") + SerialRs485Text(setting) + "\": the device refuses RS-485 mode (";
  if (ioctl(fd, TIOCSRS485, &wanted) != 0) throw Error(what + ErrnoText(errno) + ")");
  // The driver answers the mode it took.
  if (!(wanted.flags & SER_RS485_ENABLED)) throw Error(what + "its driver left it off)");
}

void CloseAlone(int fd) {
  ioctl(fd, TIOCNXCL);
  close(fd);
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
  uint32_t characterUs = 0;     // one character's time on the line
  bool pseudoTerminal = false;  // bytes pass at once, whatever the speed set
  ReplyLengths replies;
  // When the bytes last taken had come by: the end of the sleep that they ended, else when they
  // were read; none while a read has taken nothing.
  Clock::time_point cameBy{};

  // Where the reply to the request last written has a learned end before `deadline`: sleeps
  // until then and takes what has come without a wait. True when that holds a whole reply.
  bool TakeAtLearnedEnd(const std::string& port, char terminator, Clock::time_point deadline) {
    Clock::time_point wake;
    if (!pending.empty() || !LearnedWake(written, replies.LearnedUs(), deadline, wake))
      return false;
    std::this_thread::sleep_until(wake);
    if (Take(port, pending) > 0) cameBy = wake;
    return pending.find(terminator) != std::string::npos;
  }

  // Appends to `pending` what comes within `waitMs`; where `count` bytes are expected, sleeps
  // for the time they take on the line and takes them without a wait, one wake-up for all of
  // them. Throws kv::Error naming `port` when the line fails.
  void Receive(const std::string& port, size_t count, int64_t waitMs, std::string& pending) {
    if (count > 1 && waitMs > 0) {
      const auto rest =
          std::chrono::microseconds(int64_t{characterUs} * static_cast<int64_t>(count));
      const auto slept =
          std::min<std::chrono::microseconds>(rest, std::chrono::milliseconds(waitMs));
      const Clock::time_point end = Clock::now() + slept;
      std::this_thread::sleep_until(end);
      waitMs -= std::chrono::duration_cast<std::chrono::milliseconds>(slept).count();
      if (Take(port, pending) > 0) {
        cameBy = end;
        return;
      }
    }
    pollfd ready{fd, POLLIN, 0};
    const int woken = poll(&ready, 1, PollMs(waitMs));
    if (woken < 0 && errno != EINTR) LineFailure(port, "cannot receive", errno);
    if (woken <= 0) return;
    // Ready without a byte: the other end has hung up.
    if (Take(port, pending) == 0) LineFailure(port, "cannot receive", EIO);
    cameBy = Clock::now();
  }

  // Appends what has come to `pending` without waiting and answers its length: 0 when nothing
  // has (the minimum read count is 0, so a read of nothing ends at once).
  size_t Take(const std::string& port, std::string& pending) {
    char buffer[256];
    const ssize_t taken = read(fd, buffer, sizeof buffer);
    if (taken < 0 && errno != EAGAIN && errno != EINTR) LineFailure(port, "cannot receive", errno);
    if (taken <= 0) return 0;
    pending.append(buffer, static_cast<size_t>(taken));
    return static_cast<size_t>(taken);
  }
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
  const std::string name = Name();
  try {
    native_->fd = OpenAlone(name, device);
  } catch (...) {
    delete native_;
    throw;
  }
  TermiosMode line{};
  try {
    if (!isatty(native_->fd)) throw Error("not a serial device");
    native_->pseudoTerminal = IsPseudoTerminal(native_->fd);
    line = TermiosOf(settings, native_->pseudoTerminal);
    ApplySettings(native_->fd, line);
    native_->characterUs = CharacterUs(settings);
  } catch (const Error& failure) {
    CloseAlone(native_->fd);
    delete native_;
    throw Error(name + ": cannot set up the line: " + failure.what());
  }
  // Off asks nothing: the device keeps the mode it has.
  try {
    if (line.rs485) SetTransmitter(native_->fd, settings.rs485, line.transmitter);
  } catch (const Error& failure) {
    CloseAlone(native_->fd);
    delete native_;
    throw Error(name + ": " + failure.what());
  }
  DropInput();
}

std::string SerialLine::Name() const {
  return port_ == device_ ? port_ : port_ + " (" + device_ + ")";
}

SerialLine::~SerialLine() {
  // The exclusive mode outlives this descriptor where the device stays open at its other end.
  CloseAlone(native_->fd);
  delete native_;
}

void SerialLine::DropInput() {
  native_->pending.clear();
  // Mostly nothing is waiting, and one read that finds nothing tells it.
  char buffer[256];
  if (read(native_->fd, buffer, sizeof buffer) <= 0) return;
  tcflush(native_->fd, TCIFLUSH);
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
  // The line is idle between transactions, so the last byte leaves at most the frame's time on
  // the line after the write (a pseudo-terminal passes it at once): no tcdrain and its wake-up.
  const int64_t onLineUs = native_->pseudoTerminal
                               ? 0
                               : int64_t{native_->characterUs} * static_cast<int64_t>(frame.size());
  native_->written = Clock::now() + std::chrono::microseconds(onLineUs);
  native_->replies.Wrote(frame);
}

bool SerialLine::ReadUntil(char terminator, uint32_t timeoutMs, std::string& reply) {
  const Clock::time_point deadline = native_->written + std::chrono::milliseconds(timeoutMs);
  const size_t start = reply.size();
  native_->cameBy = {};
  const bool wholeAtWake = native_->TakeAtLearnedEnd(port_, terminator, deadline);
  ReplyRest expected(native_->replies.Expected());
  const bool ended = ReceiveThrough(
      native_->pending, terminator, deadline, reply, [&](int64_t leftMs, std::string& pending) {
        // Once a reply has begun, one wake-up for its rest, or for the time the rest takes.
        const size_t rest = expected.After(reply.size() - start);
        const int64_t waitMs =
            rest ? std::min(leftMs, ArrivalMs(rest, native_->characterUs)) : leftMs;
        native_->Receive(port_, rest, waitMs, pending);
      });
  if (ended)
    native_->replies.Replied(reply.size() - start, EndUs(native_->written, native_->cameBy),
                             wholeAtWake, native_->characterUs);
  return ended;
}

}  // namespace kv
