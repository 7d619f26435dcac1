// The termios mode a serial line's settings give: raw bytes, the speed and character frame, no
// flow control, reads that never wait.
#pragma once

#include <termios.h>

#include "platform/SerialSettings.h"

namespace kv {

// The c_cflag bits the line's settings own; they are cleared before its own are set.
inline constexpr tcflag_t kTermiosLineFlags =
    CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | CREAD;

struct TermiosMode {
  tcflag_t controlFlags;  // the c_cflag bits set, within kTermiosLineFlags
  speed_t speed;          // the input and output speed code
};

// The mode of `settings`. A pseudo-terminal carries whole bytes without a character frame and
// refuses any other size and a parity bit: it gets 8 bits and no parity. Throws kv::Error naming
// a baud rate, data bits or stop bits that a serial line cannot take.
TermiosMode TermiosOf(const SerialSettings& settings, bool pseudoTerminal);

// Makes `mode` (as read from the device) the line's: raw, `line`'s flags and speed, no software
// flow control, reads that answer at once.
void ApplyTermiosMode(const TermiosMode& line, termios& mode);

}  // namespace kv
