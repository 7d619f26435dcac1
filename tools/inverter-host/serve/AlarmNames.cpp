// Alarm codes of the A500, E500 and F500 series: one row per code.
#include "AlarmNames.h"

#include <cstdio>

namespace kvhost {
namespace {

// Turns an alarm code into display text by searching a fixed table for the row with that code and
// joining its name and meaning. Zero is answered before the search, and a code without a row is
// shown as a hexadecimal number, so the caller gets a text for any code.
struct AlarmDef {
  int code;
  const char* name;
  const char* meaning;
};

// Row order does not affect the result as long as codes are unique; with a duplicate, the first
// row would win.
constexpr AlarmDef kAlarms[] = {
    {0x10, "E.OC1", "overcurrent during acceleration"},
    {0x11, "E.OC2", "overcurrent at constant speed"},
    {0x12, "E.OC3", "overcurrent during deceleration"},
    {0x20, "E.OV1", "regenerative overvoltage during acceleration"},
    {0x21, "E.OV2", "regenerative overvoltage at constant speed"},
    {0x22, "E.OV3", "regenerative overvoltage during deceleration"},
    {0x30, "E.THT", "inverter overload"},
    {0x31, "E.THM", "motor overload"},
    {0x40, "E.FIN", "heatsink overheat"},
    {0x50, "E.IPF", "instantaneous power failure"},
    {0x51, "E.UVT", "undervoltage"},
    {0x60, "E.OLT", "stall prevention"},
    {0x70, "E.BE", "brake transistor alarm"},
    {0x80, "E.GF", "ground fault overcurrent"},
    {0x81, "E.LF", "output phase failure"},
    {0x90, "E.OHT", "external thermal relay"},
    {0xA0, "E.OPT", "option alarm"},
    {0xA1, "E.OP1", "option slot 1 alarm"},
    {0xB0, "E.PE", "parameter storage alarm"},
    {0xB1, "E.PUE", "PU disconnection or communication error"},
    {0xB2, "E.RET", "retry count exceeded"},
    {0xC0, "E.CPU", "CPU error"},
};

}  // namespace

std::string AlarmText(int code) {
  if (code == 0) return "no alarm";
  for (const AlarmDef& alarm : kAlarms)
    if (alarm.code == code) return std::string(alarm.name) + " (" + alarm.meaning + ")";
  char text[32];
  // The search compares the whole int, but this prints the low byte: 0x1F3 gives "alarm 0xF3".
  std::snprintf(text, sizeof text, "alarm 0x%02X", static_cast<unsigned>(code) & 0xFFU);
  return text;
}

}  // namespace kvhost
