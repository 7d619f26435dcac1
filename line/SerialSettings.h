// The settings a serial line opens with: speed and character frame, and how an RS-485
// adapter's transmitter is switched.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

enum class SerialParity : uint8_t { None, Odd, Even };

// Who switches an RS-485 adapter's transmitter on for a request and off for the reply.
enum SerialRs485 : uint8_t {
  SerialRs485Off,     // the adapter itself, or no transmitter to switch; the device left as it is
  SerialRs485Kernel,  // the system's serial driver in its RS-485 mode (Linux TIOCSRS485)
  SerialRs485Rts,     // the system's serial driver toggling RTS (Windows RTS_CONTROL_TOGGLE)
};

// The setting's values by name, one row per mode.
struct SerialRs485Name {
  SerialRs485 mode;
  const char* name;
};
inline constexpr SerialRs485Name kSerialRs485Names[] = {
    {SerialRs485Off, "off"}, {SerialRs485Kernel, "kernel"}, {SerialRs485Rts, "rts"}};
inline constexpr const char* kSerialRs485Allowed = "\"off\", \"kernel\" or \"rts\"";
// The longest delay before or after a request the serial driver is asked for, in ms.
inline constexpr uint32_t kSerialRs485DelayMostMs = 100;

inline const char* SerialRs485Text(SerialRs485 mode) {
  for (const SerialRs485Name& row : kSerialRs485Names)
    if (row.mode == mode) return row.name;
  return "?";
}

// The mode of the setting's value `name`; none for a name not among them.
inline std::optional<SerialRs485> SerialRs485Named(std::string_view name) {
  for (const SerialRs485Name& row : kSerialRs485Names)
    if (name == row.name) return row.mode;
  return std::nullopt;
}

struct SerialSettings {
  uint32_t baud = 19200;
  uint8_t dataBits = 8;
  SerialParity parity = SerialParity::Even;
  uint8_t stopBits = 2;
  SerialRs485 rs485 = SerialRs485Off;
  uint32_t rs485DelayBeforeMs = 0;  // transmitter on this long before the request's first bit
  uint32_t rs485DelayAfterMs = 0;   // and kept on this long after its last
};

}  // namespace kv
