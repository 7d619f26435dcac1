// The host program's English for the driver's tag template descriptions and type names.
#include "values/English.h"

#include <string_view>

#include "host/TypeNames.h"

namespace kvhost {
namespace {

// Replaces driver texts with English ones: template descriptions are looked up here by template
// name, while type names inside a longer text are left to the shared host code.
struct TemplateText {
  std::string_view name;
  std::string_view description;
};

constexpr TemplateText kTemplateTexts[] = {
    {"MODE", "operation mode: 0 computer link, 1 external, 2 PU"},
    {"FRE_OUTPUT", "output frequency, in 0.01 Hz"},
    {"CUR_OUTPUT", "output current, in 0.01 A"},
    {"VOL_OUTPUT", "output voltage, in 0.1 V"},
    {"FRE_SET", "set frequency, in 0.01 Hz (kept in the inverter's EEPROM)"},
    {"ALM", "alarm code: sub-address 1 the latest alarm, 0 the one before"},
    {"POWER", "run command: 0 stop, 2 forward, 4 reverse"},
    {"STS", "status bit 0 to 7: RUN, FWD, REV, SU, OL, IPF, FU, ABC"},
    {"COMMLINK", "link state of the whole line: 1 up, 0 down"},
    {"DEVICELINK", "link state of one inverter: 1 up, 0 down"},
};

}  // namespace

// The match is exact, including case, and the driver's own description is not consulted when a row
// is found. A template added to the driver without a row here therefore still shows, in the
// driver's words.
std::string TemplateDescription(const std::string& name, const std::string& driverText) {
  for (const TemplateText& row : kTemplateTexts)
    if (name == row.name) return std::string(row.description);
  return driverText;
}

std::string EnglishTypes(const std::string& text) {
  return kv::WithEnglishTypeNames(text);
}

}  // namespace kvhost
