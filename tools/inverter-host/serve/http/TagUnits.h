// The unit of a tag's value, found from the item of its address through the point table.
#pragma once

#include <string>

#include "host/KernelTable.h"

namespace kvhost {

struct TagUnit {
  double divisor = 1;  // raw value / divisor = value in `unit`
  std::string unit;    // "Hz"; empty for a plain number
};

TagUnit UnitOf(const KvTagRecord& record);
// A tag whose value a trend can show: a number read from the inverter, not a boolean.
bool Trended(const KvTagRecord& record);
// "good", "bad: ...": the kernel's quality in words.
const char* QualityText(int32_t quality);

}  // namespace kvhost
