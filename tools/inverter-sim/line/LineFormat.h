// Character frames (8E2 and the like) and the time a byte takes.
#pragma once

#include <string>
#include <string_view>

#include "common/Clock.h"

namespace invsim {

// Character frame on the line, e.g. 8E2: data bits, parity (N, E or O), stop bits.
struct LineFormat {
  int data_bits = 8;
  char parity = 'E';
  int stop_bits = 2;
};

// Reads "8N2" and the like; throws std::invalid_argument.
LineFormat ParseLineFormat(std::string_view text);
std::string FormatLineFormat(const LineFormat& format);

// Start bit, data bits, parity bit if any, stop bits.
int BitsPerByte(const LineFormat& format);

// Time one byte takes on the line at this baud rate, rounded to the nearest microsecond.
Micros ByteTime(int baud, const LineFormat& format);

}  // namespace invsim
