// The termios mode a serial line's settings give: raw bytes, the speed and character frame, no
// flow control, reads that never wait; and the serial driver's RS-485 mode where it is asked.
#pragma once

#include <linux/serial.h>
#include <termios.h>

#include "line/SerialSettings.h"

namespace kv {

// The c_cflag bits the line's settings own; they are cleared before its own are set.
inline constexpr tcflag_t kTermiosLineFlags =
    CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | CREAD;

struct TermiosMode {
  tcflag_t controlFlags;  // the c_cflag bits set, within kTermiosLineFlags
  speed_t speed;          // the input and output speed code
  bool rs485;             // TIOCSRS485 with `transmitter` at open; no request at all when false
  serial_rs485 transmitter;
};

// The mode of `settings`. A pseudo-terminal carries whole bytes without a character frame and
// refuses any other size and a parity bit: it gets 8 bits and no parity. rs485 "kernel" asks for
// the RS-485 mode with RTS on while sending and the settings' delays. Throws kv::Error naming a
// baud rate, data bits, stop bits or RS-485 setting that a serial line cannot take; "rts" is
// Windows' own and refused.
TermiosMode TermiosOf(const SerialSettings& settings, bool pseudoTerminal);

// Makes `mode` (as read from the device) the line's: raw, `line`'s flags and speed, no software
// flow control, reads that answer at once.
void ApplyTermiosMode(const TermiosMode& line, termios& mode);

}  // namespace kv
