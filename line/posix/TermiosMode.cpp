// Serial settings to termios flags and speed codes, one table row per speed and size; the RS-485
// mode the serial driver is asked for.
#include "TermiosMode.h"

#include <string>

#include "base/Error.h"

namespace kv {
namespace {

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

// The serial driver's RS-485 mode: transmitter on (RTS set) while sending, off after, with the
// delays around the request.
serial_rs485 TransmitterOf(const SerialSettings& settings) {
  if (settings.rs485 == SerialRs485Rts)
    throw Error(
        "rs485 = \"rts\" is not available on Linux: rs485 = \"kernel\" has the serial driver "
        "switch RTS");
  if (settings.rs485 != SerialRs485Kernel) throw Error("unsupported rs485 mode");
  for (const uint32_t delay : {settings.rs485DelayBeforeMs, settings.rs485DelayAfterMs})
    if (delay > kSerialRs485DelayMostMs)
      throw Error("unsupported rs485 delay of " + std::to_string(delay) + " ms (0 to " +
                  std::to_string(kSerialRs485DelayMostMs) + ")");
  serial_rs485 transmitter{};
  transmitter.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
  transmitter.delay_rts_before_send = settings.rs485DelayBeforeMs;
  transmitter.delay_rts_after_send = settings.rs485DelayAfterMs;
  return transmitter;
}

}  // namespace

TermiosMode TermiosOf(const SerialSettings& settings, bool pseudoTerminal) {
  const tcflag_t size = SizeFlag(settings.dataBits);
  const tcflag_t parity = ParityFlags(settings.parity);
  TermiosMode mode{};
  mode.controlFlags = CLOCAL | CREAD | StopFlag(settings.stopBits);
  mode.controlFlags |= pseudoTerminal ? CS8 : size | parity;
  mode.speed = SpeedCode(settings.baud);
  mode.rs485 = settings.rs485 != SerialRs485Off;
  if (mode.rs485) mode.transmitter = TransmitterOf(settings);
  return mode;
}

void ApplyTermiosMode(const TermiosMode& line, termios& mode) {
  cfmakeraw(&mode);
  mode.c_cflag = (mode.c_cflag & ~kTermiosLineFlags) | line.controlFlags;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  cfsetispeed(&mode, line.speed);
  cfsetospeed(&mode, line.speed);
}

}  // namespace kv
