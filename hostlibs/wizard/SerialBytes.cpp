// The serial line read from and written to the settings bytes, and described in words.
#include "SerialBytes.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "line/LineBytes.h"

namespace kv::wizard {
namespace {

// The settings bytes begin at kLineSettingsOffset of the block.
constexpr size_t kPortByte = kLinePortOffset - kLineSettingsOffset;
constexpr size_t kDataBitsByte = kLineDataBitsOffset - kLineSettingsOffset;
constexpr size_t kBaudByte = kLineBaudOffset - kLineSettingsOffset;
constexpr size_t kParityByte = kLineParityOffset - kLineSettingsOffset;
constexpr size_t kStopBitsByte = kLineStopBitsOffset - kLineSettingsOffset;

// The code of `value` in `table`, -1 when it has none.
template <typename T, size_t N, typename Match>
int CodeOf(const T (&table)[N], Match match) {
  // The position in the table is the code itself, so a match on the third element gives 2, and the
  // first of equal elements wins.
  const auto* found = std::find_if(std::begin(table), std::end(table), match);
  return found == std::end(table) ? -1 : static_cast<int>(found - std::begin(table));
}

}  // namespace

// Each byte is checked against its own table or range, so any values in the settings decode
// without an exception. An unknown parity comes back as '?', the other unknown values as 0.
SerialLine ReadSerialLine(const uint8_t* settings) {
  SerialLine line;
  // The count byte comes from the settings and may exceed the field; it is capped so that the copy
  // stays within the name's own bytes.
  const size_t length = std::min<size_t>(settings[kPortByte], kLinePortCapacity);
  line.port.assign(reinterpret_cast<const char*>(settings + kPortByte + 1), length);
  const uint8_t baud = settings[kBaudByte];
  // The byte is an index into the rates, not a rate, and must be below the table's size before it
  // is used.
  line.baud = baud < std::size(kLineBaudRates) ? static_cast<int32_t>(kLineBaudRates[baud]) : 0;
  const uint8_t data = settings[kDataBitsByte];
  line.dataBits = data >= kLineMinDataBits && data <= kLineMaxDataBits ? data : 0;
  const uint8_t parity = settings[kParityByte];
  line.parity = parity < std::size(kLineParities) ? kLineParities[parity].letter : '?';
  const uint8_t stop = settings[kStopBitsByte];
  line.stopBits = stop < std::size(kLineStopBits) ? kLineStopBits[stop] : 0;
  return line;
}

// All values are checked and turned into codes before the first byte is stored, so an exception
// leaves the settings as they were.
void WriteSerialLine(const SerialLine& line, uint8_t* settings) {
  if (line.port.empty() || line.port.size() > kLinePortCapacity)
    throw std::invalid_argument("port name '" + line.port + "' (1 to " +
                                std::to_string(kLinePortCapacity) + " characters)");
  // The sign test comes first because a cast would turn -1 into 4294967295, a value that should
  // not be compared as a rate.
  const int baud = CodeOf(kLineBaudRates, [&](uint32_t rate) {
    return line.baud >= 0 && rate == static_cast<uint32_t>(line.baud);
  });
  if (baud < 0) throw std::invalid_argument("baud rate " + std::to_string(line.baud));
  if (line.dataBits < kLineMinDataBits || line.dataBits > kLineMaxDataBits)
    throw std::invalid_argument("data bits " + std::to_string(line.dataBits) + " (" +
                                std::to_string(kLineMinDataBits) + " to " +
                                std::to_string(kLineMaxDataBits) + ")");
  const int parity =
      CodeOf(kLineParities, [&](const LineParity& code) { return code.letter == line.parity; });
  if (parity < 0) throw std::invalid_argument(std::string("parity '") + line.parity + "'");
  // Both sides compare as int, so a value such as 258 does not pass for 2.
  const int stop = CodeOf(kLineStopBits, [&](uint8_t bits) { return bits == line.stopBits; });
  if (stop < 0)
    throw std::invalid_argument("stop bits " + std::to_string(line.stopBits) + " (1 or 2)");
  settings[kPortByte] = static_cast<uint8_t>(line.port.size());
  // Only the name's own characters are written. Replacing "COM12" by "COM1" leaves the old '2' in
  // place, but the count of 4 keeps it out of the name.
  std::copy(line.port.begin(), line.port.end(), settings + kPortByte + 1);
  settings[kDataBitsByte] = static_cast<uint8_t>(line.dataBits);
  settings[kBaudByte] = static_cast<uint8_t>(baud);
  settings[kParityByte] = static_cast<uint8_t>(parity);
  settings[kStopBitsByte] = static_cast<uint8_t>(stop);
}

// The parity joins as a letter because the text to its left is already a std::string.
std::string DescribeLine(const SerialLine& line) {
  return std::to_string(line.baud) + " " + std::to_string(line.dataBits) + line.parity +
         std::to_string(line.stopBits);
}

}  // namespace kv::wizard
