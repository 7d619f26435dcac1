// The inverters' alarm list: one row per alarm code.
#include "values/AlarmNames.h"

#include <cstdint>

#include "values/Printf.h"

namespace kvhost {
namespace {

// Turns an alarm code into text by a linear search of a fixed table, with the number alone as the
// answer for a code that has no row.
struct AlarmName {
  uint8_t code;
  const char* name;
  const char* meaning;
};

constexpr AlarmName kAlarmNames[] = {
    {0x10, "E.OC1", "overcurrent while accelerating"},
    {0x11, "E.OC2", "overcurrent at constant speed"},
    {0x12, "E.OC3", "overcurrent while decelerating"},
    {0x20, "E.OV1", "overvoltage while accelerating"},
    {0x21, "E.OV2", "overvoltage at constant speed"},
    {0x22, "E.OV3", "overvoltage while decelerating"},
    {0x30, "E.THT", "inverter overload"},
    {0x31, "E.THM", "motor overload"},
    {0x40, "E.FIN", "heat sink overheat"},
    {0x50, "E.IPF", "instantaneous power failure"},
    {0x51, "E.UVT", "undervoltage"},
    {0x60, "E.OLT", "stall prevention"},
    {0x70, "E.BE", "brake transistor"},
    {0x80, "E.GF", "ground fault"},
    {0x90, "E.OHT", "external thermal relay"},
    {0xA0, "E.OPT", "option"},
    {0xB0, "E.PE", "parameter storage"},
    {0xB1, "E.PUE", "PU disconnection"},
    {0xB2, "E.RET", "retry count exceeded"},
    {0xC0, "E.CPU", "CPU"},
};

}  // namespace

// Zero is answered before the search, as the table has no row for it. The code is compared as a
// long, not cut to a byte, so 0x110 does not pass for 0x10.
std::string AlarmText(long code) {
  if (code == 0) return "0x00 none";
  for (const AlarmName& alarm : kAlarmNames)
    if (code == alarm.code) return Printf("0x%02lX %s %s", code, alarm.name, alarm.meaning);
  // Negative codes are shown in decimal, -1 as "-1", because %lX would print them as huge unsigned
  // numbers. Other codes get at least two hex digits: 5 gives "0x05", 300 gives "0x12C".
  return code < 0 ? Printf("%ld", code) : Printf("0x%02lX", code);
}

}  // namespace kvhost
