// Character frames (8E2 and the like) and the time a byte takes.
#include "line/LineFormat.h"

#include <stdexcept>

namespace invsim {

// Converts frames between text and LineFormat and works out how long a byte occupies the line.
// Parsing checks the length first, so that the three characters can be indexed, and takes parity
// in upper case only.
LineFormat ParseLineFormat(std::string_view text) {
  const bool ok = text.size() == 3 && text[0] >= '5' && text[0] <= '8' &&
                  (text[1] == 'N' || text[1] == 'E' || text[1] == 'O') &&
                  (text[2] == '1' || text[2] == '2');
  if (!ok) {
    throw std::invalid_argument("bad frame '" + std::string(text) +
                                "' (data bits 5-8, parity N/E/O, stop bits 1-2, e.g. 8N2)");
  }
  return LineFormat{text[0] - '0', text[1], text[2] - '0'};
}

std::string FormatLineFormat(const LineFormat& format) {
  return std::string{static_cast<char>('0' + format.data_bits), format.parity,
                     static_cast<char>('0' + format.stop_bits)};
}

int BitsPerByte(const LineFormat& format) {
  return 1 + format.data_bits + (format.parity == 'N' ? 0 : 1) + format.stop_bits;
}

Micros ByteTime(int baud, const LineFormat& format) {
  // Avoids dividing by zero; Run uses the same zero for an unpaced line.
  if (baud <= 0) return Micros{0};
  const long long bits = BitsPerByte(format);
  // Adding half the divisor rounds to nearest: 8N1 at 9600 baud is 10 bits, and (10000000 + 4800)
  // / 9600 gives 1042.
  return Micros{(bits * 1000000 + baud / 2) / baud};
}

}  // namespace invsim
