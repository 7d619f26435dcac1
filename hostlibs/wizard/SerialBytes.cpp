#include "SerialBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace kv::wizard {
namespace {

// Settings bytes after the port name, as the kernel reads them.
constexpr int kDataBitsByte = 11;
constexpr int kBaudByte = 12;
constexpr int kParityByte = 13;
constexpr int kStopBitsByte = 14;

constexpr int32_t kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr char kParities[] = {'N', 'O', 'E'};

template <typename T, size_t N>
int IndexOf(const T (&table)[N], T value) {
  const auto* found = std::find(std::begin(table), std::end(table), value);
  return found == std::end(table) ? -1 : static_cast<int>(found - std::begin(table));
}

}  // namespace

SerialLine ReadSerialLine(const uint8_t* settings) {
  SerialLine line;
  const size_t length = std::min<size_t>(settings[0], kPortNameCapacity);
  line.port.assign(reinterpret_cast<const char*>(settings + 1), length);
  const uint8_t baud = settings[kBaudByte];
  line.baud = baud < std::size(kBaudRates) ? kBaudRates[baud] : 0;
  line.dataBits =
      settings[kDataBitsByte] >= 5 && settings[kDataBitsByte] <= 8 ? settings[kDataBitsByte] : 0;
  const uint8_t parity = settings[kParityByte];
  line.parity = parity < std::size(kParities) ? kParities[parity] : '?';
  line.stopBits = settings[kStopBitsByte] == 0 ? 1 : settings[kStopBitsByte] == 2 ? 2 : 0;
  return line;
}

void WriteSerialLine(const SerialLine& line, uint8_t* settings) {
  if (line.port.empty() || line.port.size() > kPortNameCapacity)
    throw std::invalid_argument("port name '" + line.port + "' (1 to 10 characters)");
  const int baud = IndexOf(kBaudRates, line.baud);
  if (baud < 0) throw std::invalid_argument("baud rate " + std::to_string(line.baud));
  if (line.dataBits < 5 || line.dataBits > 8)
    throw std::invalid_argument("data bits " + std::to_string(line.dataBits) + " (5 to 8)");
  const int parity = IndexOf(kParities, line.parity);
  if (parity < 0) throw std::invalid_argument(std::string("parity '") + line.parity + "'");
  if (line.stopBits != 1 && line.stopBits != 2)
    throw std::invalid_argument("stop bits " + std::to_string(line.stopBits) + " (1 or 2)");
  settings[0] = static_cast<uint8_t>(line.port.size());
  std::memcpy(settings + 1, line.port.data(), line.port.size());
  settings[kBaudByte] = static_cast<uint8_t>(baud);
  settings[kDataBitsByte] = static_cast<uint8_t>(line.dataBits);
  settings[kParityByte] = static_cast<uint8_t>(parity);
  settings[kStopBitsByte] = static_cast<uint8_t>(line.stopBits == 1 ? 0 : 2);
}

std::string DescribeLine(const SerialLine& line) {
  return std::to_string(line.baud) + " " + std::to_string(line.dataBits) + line.parity +
         std::to_string(line.stopBits);
}

}  // namespace kv::wizard
