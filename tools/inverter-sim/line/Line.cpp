// Opening the simulator's end of a serial line: a pseudo-terminal or a device.
#include "line/Line.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace invsim {
namespace {

// Opens a new pseudo-terminal or a real device and hands it back as a Line that owns the
// descriptors. Each descriptor goes into a Line as soon as it is open, so an exception from a
// later step still closes it. The speed table serves only real devices; a pseudo-terminal is
// merely made raw.
struct Speed {
  int baud;
  speed_t code;
};

constexpr Speed kSpeeds[] = {
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},   {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// errno is read here, so this must come straight after the call that failed.
[[noreturn]] void Fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

speed_t SpeedCode(int baud) {
  for (const Speed& speed : kSpeeds) {
    if (speed.baud == baud) return speed.code;
  }
  throw std::invalid_argument("a serial device cannot run at " + std::to_string(baud) + " baud");
}

tcflag_t SizeFlag(int data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) Fail("fcntl");
}

void MakeRaw(int fd, const std::string& what) {
  termios tio{};
  if (tcgetattr(fd, &tio) < 0) Fail("tcgetattr " + what);
  cfmakeraw(&tio);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &tio) < 0) Fail("tcsetattr " + what);
}

void SetFrame(int fd, const std::string& path, int baud, const LineFormat& format) {
  termios tio{};
  if (tcgetattr(fd, &tio) < 0) Fail("tcgetattr " + path);
  cfmakeraw(&tio);
  // The character size is a field of several bits, so the old value is cleared before the new one
  // is set. 7E1 then gives CS7 and PARENB; 8O2 gives CS8, PARENB, PARODD and CSTOPB.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= CLOCAL | CREAD | SizeFlag(format.data_bits);
  if (format.parity != 'N') tio.c_cflag |= PARENB;
  if (format.parity == 'O') tio.c_cflag |= PARODD;
  if (format.stop_bits == 2) tio.c_cflag |= CSTOPB;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  const speed_t speed = SpeedCode(baud);
  if (cfsetispeed(&tio, speed) < 0 || cfsetospeed(&tio, speed) < 0) Fail("cfsetspeed " + path);
  if (tcsetattr(fd, TCSANOW, &tio) < 0) Fail("tcsetattr " + path);
  // Discards bytes still queued from before the new settings.
  tcflush(fd, TCIOFLUSH);
}

}  // namespace

Line Line::OpenPty() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) Fail("posix_openpt");
  Line line(master, -1, "");
  if (grantpt(master) < 0 || unlockpt(master) < 0) Fail("grantpt/unlockpt");
  const char* name = ptsname(master);
  if (!name) Fail("ptsname");
  line.path_ = name;
  line.keep_fd_ = open(name, O_RDWR | O_NOCTTY);
  if (line.keep_fd_ < 0) Fail("open " + line.path_);
  // The settings belong to the terminal, not to this descriptor, so a driver opening the slave
  // finds it raw, without echo, line editing or newline translation.
  MakeRaw(line.keep_fd_, line.path_);
  SetNonBlocking(master);
  return line;
}

Line Line::OpenDevice(const std::string& path, int baud, const LineFormat& format) {
  // O_NONBLOCK also keeps open itself from waiting for a carrier, as CLOCAL is set only later.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) Fail("open " + path);
  Line line(fd, -1, path);
  SetFrame(fd, path, baud, format);
  return line;
}

Line::Line(int fd, int keep_fd, std::string path)
    : fd_(fd), keep_fd_(keep_fd), path_(std::move(path)) {}

// -1 marks a descriptor as given away, so the destructor of the moved-from Line does not close it.
Line::Line(Line&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      keep_fd_(std::exchange(other.keep_fd_, -1)),
      path_(std::move(other.path_)) {}

Line::~Line() {
  if (keep_fd_ >= 0) close(keep_fd_);
  if (fd_ >= 0) close(fd_);
}

}  // namespace invsim
