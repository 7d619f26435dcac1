// The points the gateway serves of each inverter, one row per point: its Modbus table and
// address, the driver item behind it, its scale and unit, and its name in MQTT messages. The
// Modbus map, the MQTT state and commands, and the map in docs/integrator.md all come from this
// table.
#pragma once

#include <cstdint>
#include <string>

namespace kvhost {

enum PointTable : uint8_t {
  PointTableInput = 4,     // input registers (function 4)
  PointTableDiscrete = 2,  // discrete inputs (function 2)
  PointTableHolding = 3,   // holding registers (functions 3, 6, 16)
};

struct PointDef {
  PointTable table;
  uint16_t address;
  const char* key;   // name in MQTT messages and in --allow-writes
  const char* item;  // driver item; "DEVICELINK" for the link state
  int8_t sub;        // sub-address; -1 for DEVICELINK
  double divisor;    // raw value / divisor = value in `unit`
  const char* unit;  // of the MQTT value; "" for a plain number
  int32_t min;       // raw range a write may take (holding registers)
  int32_t max;
  int32_t step;  // a write must be a multiple of it (the run command: 0, 2, 4)
  const char* meaning;
};

inline constexpr PointDef kPoints[] = {
    {PointTableInput, 0, "frequency", "FRE_OUTPUT", 0, 100, "Hz", 0, 0, 1,
     "output frequency, 0.01 Hz"},
    {PointTableInput, 1, "current", "CUR_OUTPUT", 0, 100, "A", 0, 0, 1, "output current, 0.01 A"},
    {PointTableInput, 2, "voltage", "VOL_OUTPUT", 0, 10, "V", 0, 0, 1, "output voltage, 0.1 V"},
    {PointTableInput, 3, "mode", "MODE", 0, 1, "", 0, 0, 1,
     "operation mode: 0 computer link, 1 external, 2 PU"},
    {PointTableInput, 4, "alarm", "ALM", 1, 1, "", 0, 0, 1, "latest alarm code"},
    {PointTableInput, 5, "alarm_previous", "ALM", 0, 1, "", 0, 0, 1, "previous alarm code"},
    {PointTableInput, 6, "link", "DEVICELINK", -1, 1, "", 0, 0, 1,
     "link state: 1 the inverter answered its last transaction, 0 silent"},
    {PointTableDiscrete, 0, "running", "STS", 0, 1, "", 0, 0, 1, "status bit 0, RUN: running"},
    {PointTableDiscrete, 1, "forward", "STS", 1, 1, "", 0, 0, 1, "status bit 1, FWD: forward"},
    {PointTableDiscrete, 2, "reverse", "STS", 2, 1, "", 0, 0, 1, "status bit 2, REV: reverse"},
    {PointTableDiscrete, 3, "at_frequency", "STS", 3, 1, "", 0, 0, 1,
     "status bit 3, SU: up to frequency"},
    {PointTableDiscrete, 4, "overload", "STS", 4, 1, "", 0, 0, 1, "status bit 4, OL: overload"},
    {PointTableDiscrete, 5, "power_failure", "STS", 5, 1, "", 0, 0, 1,
     "status bit 5, IPF: instantaneous power failure"},
    {PointTableDiscrete, 6, "frequency_detect", "STS", 6, 1, "", 0, 0, 1,
     "status bit 6, FU: frequency detection"},
    {PointTableDiscrete, 7, "alarm_output", "STS", 7, 1, "", 0, 0, 1, "status bit 7, ABC: alarm"},
    {PointTableDiscrete, 8, "link_up", "DEVICELINK", -1, 1, "", 0, 0, 1,
     "DEVICELINK: 1 the inverter answered its last transaction"},
    {PointTableHolding, 0, "set_frequency", "FRE_SET", 0, 100, "Hz", 0, 40000, 1,
     "set frequency, 0.01 Hz (0 to 400 Hz)"},
    {PointTableHolding, 1, "run", "POWER", 0, 1, "", 0, 4, 2,
     "run command: 0 stop, 2 forward, 4 reverse"},
    {PointTableHolding, 2, "operation_mode", "MODE", 0, 1, "", 0, 2, 1,
     "operation mode: 0 computer link, 1 external, 2 PU"},
};

// Each input register value N also has its age at N + kAgeBase (0.1 s since the value was
// read, 65535 for none or longer) and its quality at N + kQualityBase (the kernel's quality
// code: 0 good, 1 bad, 2 not read yet, 3 invalid, 4 out of service).
inline constexpr uint16_t kAgeBase = 16;
inline constexpr uint16_t kQualityBase = 32;
inline constexpr uint16_t kInputRegisters = kQualityBase + 7;
inline constexpr uint16_t kDiscreteInputs = 9;
inline constexpr uint16_t kHoldingRegisters = 3;

// The row of `table` at `address`; null when there is none.
const PointDef* FindPoint(PointTable table, uint16_t address);
// The row named `key`; null when there is none.
const PointDef* FindPoint(const std::string& key);
// The gateway's tag for a row of inverter `entry`: its name and address.
std::string PointTagName(int32_t entry, const PointDef& point);
std::string PointAddress(int32_t entry, const PointDef& point);
// A raw value a write asks of a holding register's row: empty when it takes it, otherwise
// why not.
std::string CheckWrite(const PointDef& point, uint16_t value);
// The register map as a Markdown table, for docs/integrator.md and `serve --register-map`.
std::string RegisterMapText();

}  // namespace kvhost
