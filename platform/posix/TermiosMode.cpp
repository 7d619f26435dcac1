// Serial settings to termios flags and speed codes, one table row per speed and size.
#include "TermiosMode.h"

#include <string>

#include "base/Error.h"

namespace kv {
namespace {

// The tables map a baud rate and a data size to termios codes, and a value without a row throws.
// TermiosOf gathers the codes without touching a device, and ApplyTermiosMode merges them into a
// mode the caller has read, so an unsupported setting is refused before that mode changes.
struct Speed {
  uint32_t baud;
  speed_t code;
};
constexpr Speed kSpeeds[] = {
    {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

struct Size {
  uint8_t dataBits;
  tcflag_t flag;
};
constexpr Size kSizes[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};

speed_t SpeedCode(uint32_t baud) {
  for (const Speed& speed : kSpeeds)
    if (speed.baud == baud) return speed.code;
  throw Error("unsupported baud rate " + std::to_string(baud));
}

tcflag_t SizeFlag(uint8_t dataBits) {
  for (const Size& size : kSizes)
    if (size.dataBits == dataBits) return size.flag;
  throw Error("unsupported data bits " + std::to_string(dataBits));
}

tcflag_t ParityFlags(SerialParity parity) {
  switch (parity) {
    case SerialParity::Even:
      return PARENB;
    case SerialParity::Odd:
      // PARENB turns parity on; PARODD only picks odd over even.
      return PARENB | PARODD;
    default:
      return 0;
  }
}

tcflag_t StopFlag(uint8_t stopBits) {
  if (stopBits == 2) return CSTOPB;
  if (stopBits == 1) return 0;
  throw Error("unsupported stop bits " + std::to_string(stopBits));
}

}  // namespace

TermiosMode TermiosOf(const SerialSettings& settings, bool pseudoTerminal) {
  // Looked up for a pseudo-terminal too, so 9 data bits throw there as well, although its frame is
  // CS8 regardless.
  const tcflag_t size = SizeFlag(settings.dataBits);
  const tcflag_t parity = ParityFlags(settings.parity);
  TermiosMode mode{};
  mode.controlFlags = CLOCAL | CREAD | StopFlag(settings.stopBits);
  mode.controlFlags |= pseudoTerminal ? CS8 : size | parity;
  mode.speed = SpeedCode(settings.baud);
  return mode;
}

void ApplyTermiosMode(const TermiosMode& line, termios& mode) {
  cfmakeraw(&mode);
  // This must follow cfmakeraw, which sets CS8 and clears PARENB: 7 bits with even parity would
  // otherwise end as 8 without. CRTSCTS is cleared and not set again.
  mode.c_cflag = (mode.c_cflag & ~kTermiosLineFlags) | line.controlFlags;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  cfsetispeed(&mode, line.speed);
  cfsetospeed(&mode, line.speed);
}

}  // namespace kv
