// A driver parameter block as a host program writes it: the driver's defaults, then the bytes a
// configuration changes, at their block offsets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

// The device type names as the block holds them, in code page 936.
inline constexpr const char* kTypeA500 =
    "\xC8\xFD\xC1\xE2"
    "A500"
    "\xCF\xB5\xC1\xD0";
inline constexpr const char* kTypeE500 =
    "\xC8\xFD\xC1\xE2"
    "E500"
    "\xCF\xB5\xC1\xD0";
inline constexpr const char* kTypeF500 =
    "\xC8\xFD\xC1\xE2"
    "F500"
    "\xCF\xB5\xC1\xD0";

class HostBlock {
 public:
  // `defaults` fills the block as the driver's FullPDB does.
  explicit HostBlock(std::vector<uint8_t> defaults) : bytes_(std::move(defaults)) {}

  uint8_t* Data() { return bytes_.data(); }
  uint8_t& At(size_t offset) { return bytes_.at(offset); }

  void SetPort(const std::string& name) { Counted(1, 10, name); }
  // Data bits and the codes of baud rate, parity and stop bits (offsets 12 to 15), as the
  // kernel reads them: parity 0 even, 1 odd, 2 none; stop bits 0 two, 1 one.
  void SetLine(uint8_t dataBits, uint8_t baud, uint8_t parity, uint8_t stopBits) {
    At(12) = dataBits;
    At(13) = baud;
    At(14) = parity;
    At(15) = stopBits;
  }
  // Option1 to Option3, by their number.
  void SetOption(int number, bool on) { At(1001 + static_cast<size_t>(number)) = on ? 1 : 0; }
  void SetTimeout(uint16_t ms) { Word(1010, ms); }
  void SetInterval(uint16_t ms) { Word(1012, ms); }
  void SetRetries(uint8_t write, uint8_t read) {
    At(1014) = write;
    At(1015) = read;
  }
  // Device entry `entry` in use: type 1 to 3 with its name, and the station address text.
  void SetDevice(size_t entry, uint8_t type, const char* typeName, const std::string& address) {
    const size_t at = 1021 + 213 * entry;
    Counted(at, 50, address);
    At(at + 55) = type;
    Counted(at + 56, 46, typeName);
  }

 private:
  void Counted(size_t at, size_t capacity, const std::string& text) {
    const size_t length = std::min(text.size(), capacity);
    At(at) = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length; ++i) At(at + 1 + i) = static_cast<uint8_t>(text[i]);
  }
  void Word(size_t at, uint16_t value) {
    At(at) = static_cast<uint8_t>(value & 0xFF);
    At(at + 1) = static_cast<uint8_t>(value >> 8);
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace kv::test
